/*
 * Runs the program that has a broken form description and checks the error box it puts up, then
 * how it exits. The steps depend on each other: a failed start or a missing box ends the function
 * early, as the later checks read that box.
 */
#include "tests/e2e/windows/BadFormChecks.h"

#include "tests/e2e/windows/MessageBoxes.h"
#include "tests/e2e/windows/ProgramRun.h"
#include "tests/e2e/windows/WindowsDesktop.h"

namespace driver {

void BadFormRun(Report& report, const std::string& program)
{
    Run run(program);
    if (!report.Check(run.Started(), "broken form: SortDemo_badform.exe starts"))
        return;
    const HWND box = run.WaitForBox(nullptr);
    if (!report.Check(box != nullptr, "broken form: an error box appears"))
        return;
    BoxContents contents;
    // The box may be found before its controls are filled in, so it is read afresh until it has a
    // button and a text. If the time runs out, the last reading is what the checks below judge.
    WaitUntil([&] { return !(contents = ReadBox(box)).buttons.empty() && !contents.texts.empty(); }, 3000);
    report.Check(contents.title == "SortDemo",
                 "broken form: the box's title is \"SortDemo\" (\"" + contents.title + "\")");
    report.Check(HasText(contents,
                         [](const std::string& text) {
                             return text.find("line 4") != std::string::npos &&
                                    text.find("unterminated string") != std::string::npos;
                         }),
                 "broken form: the box names line 4 and the fault " + Quoted(contents.texts));
    report.Check(contents.icon, "broken form: the box shows the error icon");
    report.Check(contents.buttons == std::vector<std::string>{"OK"},
                 "broken form: the box has one button, OK " + Quoted(contents.buttons));
    report.Check(run.Running(), "broken form: the program waits while its error box is up");
    ::Sleep(300);
    report.Note(std::string(SaveScreenshot("error.bmp") ? "saved " : "could not save ") + "error.bmp");
    // Must come after the screenshot and the Running check, both of which need the box still up.
    DismissBox(box, Dismiss::Enter);
    const long code = run.WaitForExit();
    report.Check(code == 1, "broken form: after the box the program exits with code 1 (" + std::to_string(code) + ")");
}

} // namespace driver
