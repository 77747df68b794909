/*
 * Builds the tree by recursive descent with one token of lookahead. Each parsing method starts
 * with token_ on its first token and leaves it on the first one after its part, so Advance must
 * run just once for each token used. ParseDocument reads one root object, ParseObject calls itself
 * for children, and ParseValue fills in property values. A fault throws from the spot, so no
 * partial tree is returned.
 */
#include "ui/forms/Parser.h"

#include "ui/forms/Lexer.h"

namespace ui {

namespace {

class Parser {
public:
    // Loads the first token, so even the constructor can throw.
    explicit Parser(std::string_view text) : lexer_(text) { Advance(); }

    FormObject ParseDocument()
    {
        FormObject root = ParseObject(1);
        if (token_.kind != Token::Kind::EndOfText)
            ThrowFormError(token_.line, "text after the final \"end\"");
        return root;
    }

private:
    void Advance() { token_ = lexer_.Next(); }

    // The kind is tested first: the lexer gives a symbol exactly one character, while other tokens
    // may have empty text.
    bool IsSymbol(char c) const { return token_.kind == Token::Kind::Symbol && token_.text[0] == c; }
    bool IsWord(std::string_view word) const { return token_.kind == Token::Kind::Identifier && token_.text == word; }

    // What was expected is text only when it is reported: a description
    // that reads is not slowed by messages it never shows.
    [[noreturn]] void Expected(std::string_view what) const
    {
        if (token_.kind == Token::Kind::EndOfText)
            ThrowFormError(token_.line, "unexpected end of text, expected " + std::string(what));
        ThrowFormError(token_.line, "expected " + std::string(what) + ", found " + Found());
    }

    std::string Found() const
    {
        switch (token_.kind) {
        case Token::Kind::Identifier:
        case Token::Kind::Symbol:
            return Quote(token_.text);
        case Token::Kind::Integer:
            return "a number";
        case Token::Kind::String:
            return "a string";
        case Token::Kind::EndOfText:
            break;
        }
        // Expected handles the end of the text itself and does not get here for it.
        return "the end of the text";
    }

    std::string ExpectIdentifier(std::string_view what)
    {
        // The lexer keeps Font.Height as one identifier, so dotted names are turned away here;
        // they are allowed only as property names.
        if (token_.kind != Token::Kind::Identifier || token_.text.find('.') != std::string::npos)
            Expected(what);
        // Copied before Advance overwrites token_.
        std::string text = token_.text;
        Advance();
        return text;
    }

    void ExpectSymbol(char c)
    {
        if (!IsSymbol(c))
            Expected(Quote(std::string(1, c)));
        Advance();
    }

    FormObject ParseObject(int depth)
    {
        if (!IsWord(kObjectKeyword))
            Expected(Quote(kObjectKeyword));
        // The root is level 1, so 16 levels pass and the 17th throws, which also bounds the
        // recursion.
        if (depth > kMaxFormNesting)
            ThrowFormError(token_.line, "objects nested deeper than " + std::to_string(kMaxFormNesting) + " levels");
        FormObject object;
        object.line = token_.line;
        Advance();
        object.name = ExpectIdentifier("a component name");
        ExpectSymbol(':');
        object.className = ExpectIdentifier("a class name");

        for (;;) {
            // Tested before property names, so end and object cannot name a property.
            if (IsWord(kEndKeyword)) {
                Advance();
                return object;
            }
            if (IsWord(kObjectKeyword)) {
                // Children and properties may alternate in the text, but each list keeps only its
                // own order.
                object.children.push_back(ParseObject(depth + 1));
                continue;
            }
            if (token_.kind != Token::Kind::Identifier)
                Expected("a property, \"object\" or \"end\"");
            FormProperty property;
            property.line = token_.line;
            property.name = token_.text;
            Advance();
            ExpectSymbol('=');
            property.value = ParseValue();
            object.properties.push_back(std::move(property));
        }
    }

    FormValue ParseValue()
    {
        FormValue value;
        // Taken before any Advance: a value may start on a later line than its property's name,
        // and joined strings keep the first piece's line.
        value.line = token_.line;
        switch (token_.kind) {
        case Token::Kind::Integer:
            value.kind = FormValue::Kind::Integer;
            value.integer = token_.integer;
            Advance();
            return value;
        case Token::Kind::String:
            value.kind = FormValue::Kind::String;
            value.text = token_.text;
            Advance();
            // Long texts are split into pieces joined by '+'.
            while (IsSymbol('+')) {
                // 'One' + 'Two' gives OneTwo, even across line breaks.
                Advance();
                if (token_.kind != Token::Kind::String)
                    Expected("a string after \"+\"");
                value.text += token_.text;
                Advance();
            }
            return value;
        case Token::Kind::Identifier:
            // A keyword here means the value was left out.
            if (IsWord(kEndKeyword) || IsWord(kObjectKeyword))
                break;
            value.kind = FormValue::Kind::Identifier;
            value.text = ExpectIdentifier("a value");
            return value;
        case Token::Kind::Symbol:
            if (IsSymbol('['))
                return ParseSet(value);
            break;
        case Token::Kind::EndOfText:
            break;
        }
        // Cases that break out, such as an omitted value or a stray symbol, are reported here.
        Expected("a value");
    }

    FormValue ParseSet(FormValue& value)
    {
        value.kind = FormValue::Kind::Set;
        Advance();
        if (IsSymbol(']')) {
            Advance();
            return value;
        }
        for (;;) {
            // After a comma another element must follow, so [akTop,] throws; [] was accepted
            // above.
            value.items.push_back(ExpectIdentifier("a set element"));
            if (IsSymbol(']')) {
                Advance();
                return value;
            }
            ExpectSymbol(',');
        }
    }

    Lexer lexer_;
    Token token_;
};

} // namespace

FormObject ParseFormDescription(std::string_view text)
{
    return Parser(text).ParseDocument();
}

} // namespace ui
