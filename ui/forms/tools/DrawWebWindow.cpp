// Draws a form into the web page when the page is built, as the web back
// end draws it when the program runs, so that the window is on screen
// before the program has loaded; the program adopts it when it starts
// (ui/backend/web/web_page.js). The form's description is read by the
// program's own reader on the headless back end, and what the form asked of
// its window and buttons is written out as the page's markup.
//
//   sortdemo_draw_web_window <class> <description> <page template> <page>
//
// In the template, @CAPTION@ becomes the caption and @WINDOW@ the window. A
// description that cannot be read draws no window: the program reports the
// fault when it starts, as it would without this.

#include "ui/backend/fake/FakeToolkit.h"
#include "ui/backend/web/WebStyle.h"
#include "ui/core/Application.h"
#include "ui/core/Exception.h"
#include "ui/core/MethodTable.h"
#include "ui/forms/FormReader.h"
#include "ui/forms/FormTree.h"
#include "ui/forms/Parser.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program's strings are single-byte (read as Latin-1, as the back end
// reads them); the page is UTF-8.
std::string Html(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (byte < 0x80) {
                out += c;
            } else {
                out += static_cast<char>(0xC0 | (byte >> 6));
                out += static_cast<char>(0x80 | (byte & 0x3F));
            }
        }
    }
    return out;
}

std::string Px(int value)
{
    return std::to_string(value) + "px";
}

// Every handler the description names, doing nothing: the tool has the
// form's description but not its code.
void AddHandlers(const ui::FormObject& object, ui::TMethodTable& methods)
{
    for (const ui::FormProperty& property : object.properties) {
        if (property.name.rfind("On", 0) == 0 && property.value.kind == ui::FormValue::Kind::Identifier)
            methods.Add(property.value.text, [](ui::TForm&, ui::TObject*) {});
    }
    for (const ui::FormObject& child : object.children)
        AddHandlers(child, methods);
}

// The markup that web_page.js makes for a window and its buttons, with the
// values its setters give them. The page's tests hold the two to the same
// result.
std::string WindowMarkup(const ui::fake::FakeForm& form)
{
    const ui::TFont& font = form.Font();
    std::string decoration;
    if (font.Style.Contains(ui::fsUnderline))
        decoration = "underline";
    if (font.Style.Contains(ui::fsStrikeOut))
        decoration += decoration.empty() ? "line-through" : " line-through";
    const std::string clientStyle =
        "width: " + Px(form.ClientSize().Width) + "; height: " + Px(form.ClientSize().Height) +
        "; background-color: " + ui::web::ToCssColor(form.Color()) + "; color: " + ui::web::ToCssColor(font.Color) +
        "; font-family: \"" + font.Name +
        "\", sans-serif; font-size: " + Px(ui::web::ToCssPixels(font.Height, form.PixelsPerInch())) +
        "; font-weight: " + (font.Style.Contains(ui::fsBold) ? "bold" : "normal") +
        "; font-style: " + (font.Style.Contains(ui::fsItalic) ? "italic" : "normal") +
        "; text-decoration: " + (decoration.empty() ? "none" : decoration) + ";";

    std::string markup = "<section class=\"sortdemo-window\" data-predrawn aria-label=\"" + Html(form.Caption()) +
                         "\"><div class=\"sortdemo-titlebar\"><span>" + Html(form.Caption()) +
                         "</span><button class=\"sortdemo-close\" type=\"button\" tabindex=\"-1\" "
                         "aria-label=\"Close\" title=\"Close\">\u2715</button></div>"
                         "<div class=\"sortdemo-client\" style=\"" +
                         Html(clientStyle) + "\">";
    for (const ui::fake::FakeButton* button : form.Buttons()) {
        const ui::TRect& bounds = button->Bounds();
        markup += "<button type=\"button\" data-predrawn style=\"left: " + Px(bounds.Left) +
                  "; top: " + Px(bounds.Top) + "; width: " + Px(bounds.Width) + "; height: " + Px(bounds.Height) +
                  ";\"" + (form.Focused() == button ? " autofocus" : "") + ">" + Html(button->Caption()) + "</button>";
    }
    return markup + "</div></section>";
}

void Replace(std::string& text, const std::string& what, const std::string& with)
{
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: " << argv[0] << " <class> <description> <page template> <page>\n";
        return 2;
    }
    try {
        const std::string className = argv[1];
        const std::string description = ReadFile(argv[2]);
        std::string page = ReadFile(argv[3]);

        std::string caption, window;
        try {
            ui::TMethodTable methods;
            AddHandlers(ui::ParseFormDescription(description), methods);
            ui::TApplication application;
            application.FormLoader = ui::DescriptionLoader();
            application.Initialize();
            auto* form = ui::TComponent::Create<ui::TForm>(application, className, methods, description);
            form->Show();
            const ui::fake::FakeForm& drawn = *ui::fake::Toolkit()->Forms().front();
            caption = Html(drawn.Caption());
            window = WindowMarkup(drawn);
        } catch (const ui::Exception& error) {
            std::cerr << argv[2] << ": no window drawn into the page: " << error.Message() << "\n";
        }
        Replace(page, "@CAPTION@", caption.empty() ? "SortDemo" : caption);
        Replace(page, "@WINDOW@", window);

        std::ofstream out(argv[4], std::ios::binary);
        out << page;
        if (!out.flush())
            throw std::runtime_error(std::string("cannot write ") + argv[4]);
    } catch (const std::exception& error) {
        std::cerr << argv[0] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
