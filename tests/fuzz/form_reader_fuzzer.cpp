// Feeds arbitrary bytes to the form-description reader. Every input must
// either build a form or be rejected with an Exception naming its line;
// anything else (a crash, a hang, another exception, a sanitizer report)
// is a finding.
#include "ui/core/Application.h"
#include "ui/core/Exception.h"
#include "ui/core/Form.h"
#include "ui/core/MethodTable.h"
#include "ui/forms/FormReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The program's main form's class and handlers, so that its description,
// one of the seeds, reads to the end.
class FuzzForm : public ui::TForm {
public:
    explicit FuzzForm(std::string_view text) : TForm(nullptr, "TFormMain", Methods(), text) {}

    void btnOkClick(ui::TObject*) {}
    void btnCancelClick(ui::TObject*) {}
    void btnSoftArrayClick(ui::TObject*) {}

private:
    static const ui::TMethodTable& Methods()
    {
        static const ui::TMethodTable methods = ui::TMethodTable::Of<FuzzForm>({
            {"btnOkClick", &FuzzForm::btnOkClick},
            {"btnCancelClick", &FuzzForm::btnCancelClick},
            {"btnSoftArrayClick", &FuzzForm::btnSoftArrayClick},
        });
        return methods;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Forms need the application object; the toolkit is never opened.
    static ui::TApplication application;
    if (!application.FormLoader)
        application.FormLoader = ui::DescriptionLoader();
    try {
        FuzzForm form(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const ui::Exception& e) {
        if (e.Message().rfind("Form description, line ", 0) != 0) {
            std::fprintf(stderr, "rejected without a line: %s\n", e.Message().c_str());
            std::abort();
        }
    }
    return 0;
}
