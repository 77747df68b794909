#include "Cases.h"

namespace conformance {
namespace {

using ui::TFont;
using ui::TRect;
using ui::TSize;

// A window of 300 x 200 with two buttons in tab order, the first anchored
// to the top right, as the program's own window has them.
constexpr char kTwoButtons[] = R"(object CaseForm: TCaseForm
  Caption = 'Two buttons'
  ClientWidth = 300
  ClientHeight = 200
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  object btnFirst: TButton
    Left = 217
    Top = 8
    Width = 75
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'First'
    TabOrder = 0
    OnClick = Clicked
  end
  object btnSecond: TButton
    Left = 8
    Top = 167
    Width = 90
    Height = 25
    Anchors = [akLeft, akBottom]
    Caption = 'Second'
    TabOrder = 1
    OnClick = Clicked
  end
end
)";

// One form property changed in kTwoButtons: `line` replaces the line that
// starts with the same name.
std::string TwoButtonsWith(const std::string& line)
{
    std::string description = kTwoButtons;
    const std::string name = line.substr(0, line.find(' '));
    const std::size_t at = description.find("\n  " + name + " ");
    if (at == std::string::npos)
        return description.insert(description.find("\n  object"), "\n  " + line);
    const std::size_t end = description.find('\n', at + 1);
    return description.replace(at + 3, end - at - 3, line);
}

// A button whose handler fails.
constexpr char kFailingButton[] = R"(object CaseForm: TCaseForm
  Caption = 'Fails'
  ClientWidth = 200
  ClientHeight = 100
  object btnFails: TButton
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Caption = 'Fails'
    TabOrder = 0
    OnClick = Fails
  end
end
)";

TFont Tahoma(int height, ui::TFontStyles style = {})
{
    TFont font;
    font.Name = "Tahoma";
    font.Height = height;
    font.Style = style;
    return font;
}

ui::TFontStyles Styles(std::initializer_list<ui::TFontStyle> styles)
{
    ui::TFontStyles set;
    for (const ui::TFontStyle style : styles)
        set.Include(style);
    return set;
}

ShowBox Box(Owner owner, bool shown, Dismissal how = Dismissal::OkButton)
{
    return {owner, "Array is sorted.", "", how, shown, "Array is sorted.", ""};
}

std::vector<Case> MakeCases()
{
    const TRect first{217, 8, 75, 25};
    const TRect second{8, 167, 90, 25};
    return {
        {"window-as-described",
         kTwoButtons,
         {Show{}, ExpectTitle{"Two buttons"}, ExpectClientSize{{300, 200}}, ExpectVisible{true},
          ExpectControl{0, "First", first}, ExpectControl{1, "Second", second}, ExpectFocus{0}}},
        // A description written on Windows (CRLF) and indented with tabs
        // reads as the same window.
        {"description-with-crlf-and-tabs",
         "object CaseForm: TCaseForm\r\n\tCaption = 'Tabs'\r\n\tClientWidth = 240\r\n\tClientHeight = 120\r\n"
         "\tobject btnOnly: TButton\r\n\t\tLeft = 10\r\n\t\tTop = 20\r\n\t\tWidth = 75\r\n\t\tHeight = 25\r\n"
         "\t\tCaption = 'Only'\r\n\t\tTabOrder = 0\r\n\tend\r\nend\r\n",
         {Show{}, ExpectTitle{"Tabs"}, ExpectClientSize{{240, 120}}, ExpectControl{0, "Only", {10, 20, 75, 25}}}},
        // Windows-1252: #233 is e acute, #128 the euro sign, #150 an en dash.
        {"texts-are-windows-1252",
         TwoButtonsWith("Caption = 'Caf'#233' '#128'5 '#150' ok'"),
         {Show{},
          ExpectTitle{"Caf\xC3\xA9 \xE2\x82\xAC"
                      "5 \xE2\x80\x93 ok"},
          SetControlCaption{0, "Na\xEFve \x93quoted\x94"},
          ExpectControl{0, "Na\xC3\xAFve \xE2\x80\x9Cquoted\xE2\x80\x9D", first},
          ShowBox{Owner::Form,
                  "Gr\xFC\xDF"
                  "e \x80",
                  "T\xEEtle", Dismissal::OkButton, true,
                  "Gr\xC3\xBC\xC3\x9F"
                  "e \xE2\x82\xAC",
                  "T\xC3\xAEtle"}}},
        {"click-raises-onclick",
         kTwoButtons,
         {Show{}, Click{0}, ExpectClicks{0, 1}, ExpectClicks{1, 0}, Click{1}, ExpectClicks{1, 1}, ExpectFocus{1}}},
        {"keys-on-the-focused-button",
         kTwoButtons,
         {Show{}, ExpectFocus{0}, Press{Key::Space}, ExpectClicks{0, 1}, Press{Key::Enter}, ExpectClicks{0, 2},
          Press{Key::Tab}, ExpectFocus{1}, Press{Key::Space}, ExpectClicks{1, 1}, Press{Key::Tab}, ExpectFocus{0}}},
        // Anchored to the right: keeps its distance to the right edge; to the
        // bottom: to the bottom edge.
        {"resize-moves-anchored-controls",
         kTwoButtons,
         {Show{}, Resize{{400, 260}}, ExpectClientSize{{400, 260}}, ExpectControl{0, "First", {317, 8, 75, 25}},
          ExpectControl{1, "Second", {8, 227, 90, 25}}}},
        // The form's units are pixels at its resolution: at 120 to the inch,
        // four fifths of them at 96, each edge rounded as MulDiv does.
        {"units-are-pixels-at-the-forms-resolution",
         TwoButtonsWith("PixelsPerInch = 120"),
         {Show{}, ExpectClientSize{{240, 160}}, ExpectControl{0, "First", {174, 6, 60, 20}},
          ExpectControl{1, "Second", {6, 134, 72, 20}}, ExpectFont{0, "Tahoma", 9, std::nullopt, 0}, Resize{{320, 200}},
          ExpectClientSize{{320, 200}}, ExpectControl{0, "First", {254, 6, 60, 20}},
          ExpectControl{1, "Second", {6, 174, 72, 20}}}},
        {"changes-after-the-window-is-shown",
         kTwoButtons,
         {Show{}, SetCaption{"Renamed"}, ExpectTitle{"Renamed"}, SetClientSize{{360, 240}},
          ExpectClientSize{{360, 240}}, ExpectControl{0, "First", {277, 8, 75, 25}}, SetControlCaption{1, "Later"},
          ExpectControl{1, "Later", {8, 207, 90, 25}}, SetControlBounds{1, {20, 30, 100, 40}},
          ExpectControl{1, "Later", {20, 30, 100, 40}}, SetColor{0x00FF00}, ExpectBackground{0x00FF00, std::nullopt},
          SetFont{Tahoma(-16, Styles({ui::fsBold}))}, ExpectFont{0, "Tahoma", 16, std::nullopt, 0, true}}},
        {"changes-before-the-window-is-shown",
         kTwoButtons,
         {SetCaption{"Early"}, SetClientSize{{320, 220}}, SetColor{0xFF0000}, Show{}, ExpectTitle{"Early"},
          ExpectClientSize{{320, 220}}, ExpectBackground{0x0000FF, std::nullopt},
          ExpectControl{0, "First", {237, 8, 75, 25}}}},
        // Negative: the character height; positive: the cell height.
        {"font-height-below-zero-is-the-character-height",
         kTwoButtons,
         {Show{}, ExpectFont{0, "Tahoma", 11, std::nullopt, 0}}},
        {"font-height-above-zero-is-the-cell-height",
         TwoButtonsWith("Font.Height = 16"),
         {Show{}, ExpectFont{0, "Tahoma", std::nullopt, 16, 1}}},
        {"font-styles",
         TwoButtonsWith("Font.Style = [fsBold, fsItalic, fsUnderline]"),
         {Show{}, ExpectFont{0, "Tahoma", 11, std::nullopt, 0, true, true, true}}},
        // 0x00BBGGRR: 255 is red.
        {"colour-as-a-number", TwoButtonsWith("Color = 255"), {Show{}, ExpectBackground{0xFF0000, std::nullopt}}},
        {"system-colour-button-face", kTwoButtons, {Show{}, ExpectBackground{std::nullopt, 15}}},
        // COLOR_WINDOW, a system colour the program's window does not use.
        {"system-colour-window", TwoButtonsWith("Color = -16777211"), {Show{}, ExpectBackground{std::nullopt, 5}}},
        // Index 0xFF is none of Windows': black, as GetSysColor answers.
        {"unknown-system-colour-is-black",
         TwoButtonsWith("Color = -16776961"),
         {Show{}, ExpectBackground{0x000000, std::nullopt}}},
        {"box-without-owner", kTwoButtons, {Show{}, Box(Owner::None, true)}},
        {"box-owned-by-the-window", kTwoButtons, {Show{}, Box(Owner::Form, true)}},
        {"box-refuses-a-bad-handle", kTwoButtons, {Show{}, Box(Owner::BadHandle, false)}},
        {"box-refuses-a-freed-window", kTwoButtons, {Show{}, Box(Owner::FreedWindow, false)}},
        {"box-refuses-another-programs-window", kTwoButtons, {Show{}, Box(Owner::ForeignWindow, false)}},
        {"box-dismissed-by-enter", kTwoButtons, {Show{}, Box(Owner::Form, true, Dismissal::Enter)}},
        {"box-dismissed-by-escape", kTwoButtons, {Show{}, Box(Owner::Form, true, Dismissal::Escape)}},
        {"box-closed-from-its-title-bar", kTwoButtons, {Show{}, Box(Owner::Form, true, Dismissal::TitleBarClose)}},
        // Two windows: the tab's, or the task bar's, title and the box's
        // modality belong to each.
        {"two-windows-each-keep-their-caption-and-input",
         kTwoButtons,
         {Show{}, ShowAnother{"Another", {260, 160}}, ExpectTitle{"Another", true}, SetCaption{"Mine"},
          ExpectTitle{"Mine"}, ExpectTitle{"Another", true}, Box(Owner::Form, true), Box(Owner::None, true)}},
        // The window takes input again once its box is gone.
        {"window-takes-input-after-its-box",
         kTwoButtons,
         {Show{}, Box(Owner::Form, true), Click{0}, ExpectClicks{0, 1}}},
        // Closing a form that is not the main form hides its window.
        {"closed-from-the-title-bar", kTwoButtons, {Show{}, CloseFromTitleBar{}, ExpectVisible{false}}},
        {"error-in-a-handler-is-shown",
         kFailingButton,
         {Show{}, ExpectErrorFrom{{0}, "the handler failed", std::nullopt}, ExpectVisible{true}}},
        {"error-while-an-error-is-shown",
         kFailingButton,
         {Show{}, ExpectErrorFrom{{0}, "the handler failed", "the second failure"}, ExpectVisible{true}}},
    };
}

} // namespace

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = MakeCases();
    return cases;
}

} // namespace conformance
