#include "UnitMain.h"

#include "demo/SortDemonstration.h"
#include "ui/core/MethodTable.h"
#include "ui/core/WinApiShim.h"

// The unit's form, which Application->CreateForm sets, as the program's units have it.
TFormMain* FormMain = nullptr; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables) set once, at start

const ui::TMethodTable& TFormMain::PublishedMethods()
{
    // Built on the first call and kept until the program ends, so the reference given to the base
    // constructor stays valid.
    static const ui::TMethodTable methods = ui::TMethodTable::Of<TFormMain>({
        {"btnOkClick", &TFormMain::btnOkClick},
        {"btnCancelClick", &TFormMain::btnCancelClick},
        {"btnSoftArrayClick", &TFormMain::btnSoftArrayClick},
    });
    return methods;
}

// The components come from the form description; the fields find them by name.
TFormMain::TFormMain(ui::TComponent* Owner)
    : ui::TForm(Owner, "TFormMain", PublishedMethods()), btnOk(FieldAddress<ui::TButton>("btnOk")),
      btnCancel(FieldAddress<ui::TButton>("btnCancel")), btnSoftArray(FieldAddress<ui::TButton>("btnSoftArray"))
{
}

void TFormMain::btnOkClick(ui::TObject*)
{
    Close();
}

void TFormMain::btnCancelClick(ui::TObject*)
{
    Close();
}

void TFormMain::btnSoftArrayClick(ui::TObject*)
{
    MessageBoxA(Handle(), SortOutcomeMessage(RunSortDemonstration()), "", MB_OK);
}
