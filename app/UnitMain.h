#pragma once

#include "ui/core/Button.h"
#include "ui/core/Form.h"

class TFormMain : public ui::TForm {
public:
    explicit TFormMain(ui::TComponent* Owner);

    // Published: bound by name from the form description.
    void btnOkClick(ui::TObject* Sender);
    void btnCancelClick(ui::TObject* Sender);
    void btnSoftArrayClick(ui::TObject* Sender);

    ui::TButton* const btnOk;
    ui::TButton* const btnCancel;
    ui::TButton* const btnSoftArray;

    static const ui::TMethodTable& PublishedMethods();
};

extern TFormMain* FormMain; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables) the unit's form
