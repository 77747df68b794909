/*
 * Builds forms from description text and compares what comes out with the tables in main_form, or,
 * for malformed text, with the line and wording of the exception. The text goes to RecordingForm's
 * constructor, which has it read through the application's FormLoader, so the application and its
 * loader must be set up before a form is made; the fixture sees to that. No toolkit is opened:
 * properties, anchoring and clicks are checked on the components alone. Handlers bound by name
 * during reading record their calls, which shows that each OnClick reached the right method.
 */
#include "tests/support/MainForm.h"
#include "ui/core/Application.h"
#include "ui/core/Button.h"
#include "ui/core/Exception.h"
#include "ui/core/Form.h"
#include "ui/core/MethodTable.h"
#include "ui/forms/FormReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ui;

std::string ReadFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A form of the main window's class, built from description text and
// recording which handler ran for which sender: it has every handler the
// tests' picture names, each recording its own name.
class RecordingForm : public TForm {
public:
    // Has no owner: the tests keep it as a local, so it is gone before the fixture's application.
    // Bad text makes this constructor throw.
    explicit RecordingForm(std::string_view description) : TForm(nullptr, "TFormMain", Methods(), description) {}

    // Handler name and sender, in the order of the calls.
    std::vector<std::pair<std::string, TObject*>> calls;

private:
    // The handler the picture names for its control `Index`.
    template <std::size_t Index> void Record(TObject* sender)
    {
        // A handler is given just the sender, so its own name has to come from the template
        // argument: each Index makes a separate method tied to one row of kControls.
        calls.emplace_back(main_form::kControls[Index].onClick, sender);
    }

    // Expands to one table row per index, so for two controls it gives the rows for Record<0> and
    // Record<1>. The name is passed as a bare pointer, so onClick must end in a zero byte.
    template <std::size_t... Index> static TMethodTable MethodsOf(std::index_sequence<Index...>)
    {
        return TMethodTable::Of<RecordingForm>(
            {{main_form::kControls[Index].onClick.data(), &RecordingForm::Record<Index>}...});
    }

    static const TMethodTable& Methods()
    {
        // The index sequence follows the size of kControls, so a control added there gets its
        // handler with no change here.
        static const TMethodTable methods = MethodsOf(std::make_index_sequence<main_form::kControls.size()>());
        return methods;
    }
};

class FormReader : public testing::Test {
protected:
    TApplication application; // forms need one; no toolkit is opened
    // The body runs after `application` is constructed. Without the loader, making a form is an
    // error.
    FormReader() { application.FormLoader = DescriptionLoader(); }
};

// The tests' names of the colours and character sets the main form uses.
TColor ColorNamed(std::string_view name)
{
    if (name == "clBtnFace")
        return clBtnFace;
    if (name == "clWindowText")
        return clWindowText;
    // Fails the test but lets it go on; the black returned below is there because the function
    // must return something.
    ADD_FAILURE() << "no colour " << name << " known to the test";
    return clBlack;
}

int CharsetNamed(std::string_view name)
{
    if (name != "DEFAULT_CHARSET")
        ADD_FAILURE() << "no character set " << name << " known to the test";
    return kDefaultCharset;
}

TAnchors AnchorsOf(const main_form::Control& control)
{
    TAnchors anchors{};
    // Pairs each flag of the table with its anchor kind, so flags for top and right give the set
    // of akTop and akRight.
    const std::pair<bool, TAnchorKind> sides[] = {{control.anchors.left, akLeft},
                                                  {control.anchors.top, akTop},
                                                  {control.anchors.right, akRight},
                                                  {control.anchors.bottom, akBottom}};
    for (const auto& [set, side] : sides) {
        if (set)
            anchors.Include(side);
    }
    return anchors;
}

TRect BoundsOf(const main_form::Control& control)
{
    return {control.left, control.top, control.width, control.height};
}

TEST_F(FormReader, BuildsTheMainWindowFromItsDescription)
{
    // Everything below reads the finished form; the text has been read completely once the
    // constructor returns.
    RecordingForm form(ReadFile(MAIN_FORM_DESCRIPTION));

    const main_form::Form& expected = main_form::kForm;
    EXPECT_EQ(form.Name(), expected.name);
    EXPECT_EQ(form.ClassName(), expected.className);
    EXPECT_EQ(form.Caption(), expected.caption);
    EXPECT_EQ(form.ClientSize(), (TSize{expected.clientWidth, expected.clientHeight}));
    EXPECT_EQ(form.Left(), expected.left);
    EXPECT_EQ(form.Top(), expected.top);
    EXPECT_EQ(form.Color(), ColorNamed(expected.color));
    // Filled in part by part from the table, so that one comparison covers the whole font.
    TFont font;
    font.Name = expected.font.name;
    font.Height = expected.font.height;
    font.Charset = CharsetNamed(expected.font.charset);
    font.Color = ColorNamed(expected.font.color);
    // There is no translation from style names to TFontStyles here, so a description with a style
    // must stop the test instead of being compared with an empty set.
    ASSERT_EQ(expected.font.style, "[]") << "no font style known to the test";
    font.Style = TFontStyles{};
    EXPECT_EQ(form.Font(), font);
    EXPECT_EQ(form.PixelsPerInch(), expected.pixelsPerInch);
    EXPECT_EQ(form.TextHeight(), expected.textHeight);

    const std::vector<TControl*> ordered = form.TabOrderedControls();
    // Has to stop the test on a mismatch, because the loop uses one index for both lists. The
    // table must be in tab order: entry i is compared with the control whose TabOrder is i.
    ASSERT_EQ(ordered.size(), main_form::kControls.size());
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const main_form::Control& want = main_form::kControls[i];
        SCOPED_TRACE(want.name);
        ASSERT_EQ(want.className, want.kind.className);
        // Looking the control up by name must give the very object found through the tab order.
        EXPECT_EQ(form.FieldAddress<TControl>(want.name), ordered[i]);
        // A control clicked to act is a button, whose click calls its handler.
        if (want.kind.clickToAct) {
            auto* button = dynamic_cast<TButton*>(ordered[i]);
            ASSERT_NE(button, nullptr);
            // Emptied before each click, so the count of one below belongs to this button alone.
            form.calls.clear();
            button->Click();
            ASSERT_EQ(form.calls.size(), 1u);
            EXPECT_EQ(form.calls[0].first, want.onClick);
            EXPECT_EQ(form.calls[0].second, button);
        }
        TControl* control = ordered[i];
        EXPECT_EQ(control->Name(), want.name);
        EXPECT_EQ(control->Owner(), &form);
        EXPECT_EQ(control->Parent(), &form);
        EXPECT_EQ(control->BoundsRect(), BoundsOf(want));
        EXPECT_EQ(control->Anchors(), AnchorsOf(want));
        EXPECT_EQ(control->Caption(), want.caption);
        EXPECT_EQ(control->TabOrder(), static_cast<int>(i));
    }
}

TEST_F(FormReader, ResizingMovesTopRightAnchoredButtonsWithTheRightEdge)
{
    RecordingForm form(ReadFile(MAIN_FORM_DESCRIPTION));
    const main_form::Form& described = main_form::kForm;
    // Wider by 200, and the height changes too. The buttons hang from the top and right edges, so
    // Left must grow by 200 while the new height must have no effect.
    form.SetClientSize({described.clientWidth + 200, 700});
    for (const main_form::Control& control : main_form::kControls) {
        // The expected bounds below hold for this one anchoring; a control anchored otherwise
        // would need another formula, so the test stops here first.
        ASSERT_TRUE(control.anchors.top && control.anchors.right && !control.anchors.left && !control.anchors.bottom);
        EXPECT_EQ(form.FieldAddress<TControl>(control.name)->BoundsRect(),
                  (TRect{control.left + 200, control.top, control.width, control.height}))
            << control.name;
    }
    // Shrinking back must undo the move exactly.
    form.SetClientSize({described.clientWidth, described.clientHeight});
    for (const main_form::Control& control : main_form::kControls)
        EXPECT_EQ(form.FieldAddress<TControl>(control.name)->BoundsRect(), BoundsOf(control)) << control.name;
}

TEST_F(FormReader, FieldAddressRefusesMissingNamesAndOtherClasses)
{
    RecordingForm form(ReadFile(MAIN_FORM_DESCRIPTION));
    // The lookup fails in two ways: by a name no component has, and by a class the component found
    // is not. Both throw rather than return null.
    EXPECT_THROW(form.FieldAddress<TButton>("btnHelp"), Exception);
    EXPECT_THROW(form.FieldAddress<TForm>("btnOk"), Exception);
}

TEST_F(FormReader, ReadsQuotedTextCharacterCodesAndJoinedPieces)
{
    // Inside quotes a doubled apostrophe stands for one, `+` joins pieces, and #33 is the
    // character with code 33, "!", which may follow a quoted piece directly.
    RecordingForm form("object FormMain: TFormMain\n"
                       "  Caption = 'It''s ' + 'one'#33\n"
                       "end\n");
    EXPECT_EQ(form.Caption(), "It's one!");
}

struct MalformedCase {
    const char* name;
    std::string text;
    int line;
    const char* fragment;
};

// Puts one object on each line, the form outermost and buttons inside it, then as many "end"
// lines. Nested(2) is c0 as TFormMain holding c1 as TButton.
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "object c" + std::to_string(i) + ": " + (i == 0 ? "TFormMain" : "TButton") + "\n";
    for (int i = 0; i < depth; ++i)
        text += "end\n";
    return text;
}

// A std::string, so that `+` can join it to the literals in the cases below.
const std::string kHead = "object FormMain: TFormMain\n";

class MalformedDescription : public FormReader, public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedDescription, IsAnExceptionNamingTheLine)
{
    const MalformedCase& c = GetParam();
    try {
        // The constructor is expected to throw, so the next line is reached when bad text was
        // accepted.
        RecordingForm form(c.text);
        FAIL() << "accepted";
    } catch (const Exception& e) {
        const std::string prefix = "Form description, line " + std::to_string(c.line) + ": ";
        // Searching backwards from position 0 can match at the start alone, so this checks that
        // the message begins with the prefix. The fragment may stand anywhere.
        EXPECT_EQ(e.Message().rfind(prefix, 0), 0u) << e.Message();
        EXPECT_NE(e.Message().find(c.fragment), std::string::npos) << e.Message();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDescription,
    testing::Values(
        MalformedCase{"Empty", "", 1, "expected \"object\""},
        MalformedCase{"NotAnObject", "form FormMain: TFormMain\nend\n", 1, "expected \"object\""},
        MalformedCase{"MissingColon", "object FormMain TFormMain\nend\n", 1, "expected \":\""},
        MalformedCase{"MissingEquals", kHead + "  Caption 'x'\nend\n", 2, "expected \"=\""},
        MalformedCase{"MissingValue", kHead + "  Caption =\nend\n", 3, "expected a value, found \"end\""},
        MalformedCase{"WrongFormClass", "object FormMain: TFormOther\nend\n", 1, "expected a \"TFormMain\""},
        MalformedCase{"UnknownClass", kHead + "  object btnOk: TFancyButton\n  end\nend\n", 2,
                      "unknown class \"TFancyButton\""},
        MalformedCase{"UnknownFormProperty", kHead + "  Colour = clBtnFace\nend\n", 2, "has no property \"Colour\""},
        MalformedCase{"UnknownButtonProperty", kHead + "  object b: TButton\n    Default = True\n  end\nend\n", 3,
                      "has no property \"Default\""},
        // Each class's table holds its own rows and its base's, no other's.
        MalformedCase{"ButtonPropertyOnTheForm", kHead + "  OnClick = btnOkClick\nend\n", 2,
                      "\"TFormMain\" has no property \"OnClick\""},
        MalformedCase{"FormPropertyOnAButton", kHead + "  object b: TButton\n    ClientWidth = 5\n  end\nend\n", 3,
                      "\"TButton\" has no property \"ClientWidth\""},
        MalformedCase{"FontPartOnAButton", kHead + "  object b: TButton\n    Font.Name = 'Arial'\n  end\nend\n", 3,
                      "has no property \"Font.Name\""},
        MalformedCase{"NegativeTabOrder", kHead + "  object b: TButton\n    TabOrder = -1\n  end\nend\n", 3,
                      "a number from 0 to 32767"},
        MalformedCase{"TextForANumber", kHead + "  ClientWidth = 'wide'\nend\n", 2, "expects a number"},
        MalformedCase{"NegativeWidth", kHead + "  object b: TButton\n    Width = -5\n  end\nend\n", 3,
                      "from 0 to 32767"},
        MalformedCase{"HugeNumber", kHead + "  Left = 99999999999\nend\n", 2, "integer out of range"},
        MalformedCase{"WidthAboveItsLimit", kHead + "  object b: TButton\n    Width = 32768\n  end\nend\n", 3,
                      "a number from 0 to 32767"},
        MalformedCase{"ResolutionAboveItsLimit", kHead + "  PixelsPerInch = 961\nend\n", 2, "a number from 24 to 960"},
        MalformedCase{"FontHeightAboveItsLimit", kHead + "  Font.Height = 1001\nend\n", 2,
                      "a number from -1000 to 1000"},
        MalformedCase{"ColourNumberAboveItsLimit", kHead + "  Color = 16777216\nend\n", 2, "expects a colour: 0 to"},
        MalformedCase{"SystemColourIndexAboveItsLimit", kHead + "  Color = -16776960\nend\n", 2,
                      "expects a colour: 0 to"},
        MalformedCase{"NumberGluedToName", kHead + "  Left = 12px\nend\n", 2, "malformed number"},
        MalformedCase{"UnknownAnchor", kHead + "  object b: TButton\n    Anchors = [akTop, akMiddle]\n  end\nend\n", 3,
                      "not \"akMiddle\""},
        MalformedCase{"AnchorsNotASet", kHead + "  object b: TButton\n    Anchors = akTop\n  end\nend\n", 3,
                      "expects a set of akLeft, akTop, akRight, akBottom"},
        MalformedCase{"UnknownFontStyle", kHead + "  Font.Style = [fsBold, fsShadow]\nend\n", 2,
                      "expects a set of font styles, not \"fsShadow\""},
        MalformedCase{"UnclosedSet", kHead + "  object b: TButton\n    Anchors = [akTop\n  end\nend\n", 4,
                      "expected \",\""},
        MalformedCase{"UnknownColour", kHead + "  Color = clPuce\nend\n", 2, "not \"clPuce\""},
        MalformedCase{"UnknownHandler", kHead + "  object b: TButton\n    OnClick = btnHelpClick\n  end\nend\n", 3,
                      "no handler \"btnHelpClick\""},
        MalformedCase{"HandlerAsText", kHead + "  object b: TButton\n    OnClick = 'btnOkClick'\n  end\nend\n", 3,
                      "expects a name"},
        MalformedCase{"DuplicateName", kHead + "  object b: TButton\n  end\n  object b: TButton\n  end\nend\n", 4,
                      "\"b\" already exists"},
        MalformedCase{"NameOfTheForm", kHead + "  object FormMain: TButton\n  end\nend\n", 2, "already exists"},
        MalformedCase{"ButtonHoldingAButton",
                      kHead + "  object a: TButton\n    object b: TButton\n    end\n  end\nend\n", 3, "cannot hold"},
        MalformedCase{"RunawayNesting", Nested(40), 17, "nested deeper than 16"},
        MalformedCase{"TruncatedBeforeEnd", kHead + "  Caption = 'x'\n", 3, "unexpected end of text"},
        MalformedCase{"TruncatedInsideAButton", kHead + "  object b: TButton\n    Left = 1\n", 4,
                      "unexpected end of text"},
        MalformedCase{"UnterminatedString", kHead + "  Caption = 'abc\nend\n", 2, "unterminated string"},
        MalformedCase{"CharacterCodeTooLarge", kHead + "  Caption = #300\nend\n", 2, "#0 to #255"},
        MalformedCase{"StrayCharacter", kHead + "  Caption = 'x' @\nend\n", 2, "unexpected character \"@\""},
        MalformedCase{"ControlByte", kHead + "  Caption = 'x'\n\x01\nend\n", 3, "with code 1"},
        MalformedCase{"TextAfterTheEnd", kHead + "end\nobject Again: TFormMain\nend\n", 3,
                      "text after the final \"end\""}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

} // namespace
