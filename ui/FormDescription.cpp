/*
 * Turns the text of a form description into a tree of FormObject values. Parser pulls tokens from
 * Lexer one at a time and decides by the current token alone, calling itself for nested objects.
 * Tokens, properties, values and objects carry the line they began on, so that errors here and in
 * later reading can name it. The first error throws through ThrowFormError, so no partial tree is
 * returned.
 */
#include "FormDescription.h"

#include "Exception.h"

#include <cctype>
#include <limits>

namespace ui {

void ThrowFormError(int line, const std::string& what)
{
    throw Exception("Form description, line " + std::to_string(line) + ": " + what);
}

namespace {

struct Token {
    enum class Kind { Identifier, Integer, String, Symbol, EndOfText };

    Kind kind = Kind::EndOfText;
    std::string text; // identifier, string contents, or the symbol's character
    std::int32_t integer = 0;
    int line = 1;
};

// The cast matters: std::isalpha and std::isalnum are undefined for negative values, which a plain
// char can hold for bytes above 127.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appended piece by piece: GCC 12 at -O3 sees a false overlap in `"\"" + string`.
std::string Quote(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    Token Next()
    {
        SkipBlanks();
        Token token;
        token.line = line_;
        // The default kind is EndOfText, so calling again at the end keeps returning that token.
        if (pos_ >= text_.size())
            return token;
        const char c = text_[pos_];
        if (IsIdentStart(c))
            return Identifier(token);
        if (IsDigit(c))
            return Integer(token, false);
        // A minus sign counts only directly before a digit: "-5" is one integer, while "- 5" is
        // refused as an unexpected character.
        if (c == '-' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1])) {
            ++pos_;
            return Integer(token, true);
        }
        if (c == '\'' || c == '#')
            return String(token);
        if (c == ':' || c == '=' || c == '[' || c == ']' || c == ',' || c == '+') {
            ++pos_;
            token.kind = Token::Kind::Symbol;
            token.text = std::string(1, c);
            return token;
        }
        ThrowFormError(line_, "unexpected character " + Describe(c));
    }

private:
    static std::string Describe(char c)
    {
        // Unsigned, so that a byte above 127 is reported as 128 to 255 and not as a negative
        // number.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F)
            return Quote(std::string(1, c));
        return "with code " + std::to_string(byte);
    }

    void SkipBlanks()
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // Line ends are consumed nowhere else, since strings may not contain them; this keeps
            // line_ right.
            if (c == '\n')
                ++line_;
            else if (c != ' ' && c != '\t' && c != '\r')
                return;
            ++pos_;
        }
    }

    Token Identifier(Token& token)
    {
        // Dotted names such as Font.Height are one identifier.
        const std::size_t start = pos_;
        // A dot joins the name only when a letter or underscore follows. "Font." therefore ends at
        // "Font", and the dot is refused by the next call.
        while (pos_ < text_.size() && (IsIdentPart(text_[pos_]) ||
                                       (text_[pos_] == '.' && pos_ + 1 < text_.size() && IsIdentStart(text_[pos_ + 1]))))
            ++pos_;
        token.kind = Token::Kind::Identifier;
        token.text = std::string(text_.substr(start, pos_ - start));
        return token;
    }

    Token Integer(Token& token, bool negative)
    {
        // Accumulate negatively so that the most negative 32-bit value fits.
        constexpr std::int64_t limit = -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min());
        // The magnitude stays positive in 64 bits and the sign is applied at the end. It is at
        // most 2147483648 before each step, so multiplying by ten cannot overflow.
        std::int64_t magnitude = 0;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            magnitude = magnitude * 10 + (text_[pos_] - '0');
            if (magnitude > limit)
                ThrowFormError(line_, "integer out of range");
            ++pos_;
        }
        // Without this test "12ab" would split into the integer 12 and the identifier "ab".
        if (pos_ < text_.size() && IsIdentPart(text_[pos_]))
            ThrowFormError(line_, "malformed number");
        // 2147483648 fits only with a minus sign: "-2147483648" is accepted and "2147483648" is
        // refused.
        if (!negative && magnitude == limit)
            ThrowFormError(line_, "integer out of range");
        token.kind = Token::Kind::Integer;
        token.integer = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
        return token;
    }

    // 'quoted text' with '' for a quote, and #code for any byte, run together.
    Token String(Token& token)
    {
        // The loop joins adjacent pieces into one token: 'It''s'#33 gives It's! because the
        // doubled quote adds one quote and code 33 is an exclamation mark. A blank ends the token,
        // so pieces set apart need a "+" between them, which the parser handles.
        token.kind = Token::Kind::String;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\'') {
                ++pos_;
                for (;;) {
                    // A string must close on its own line; a line break inside the text has to be
                    // written as a code, such as #10.
                    if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
                        ThrowFormError(token.line, "unterminated string");
                    if (text_[pos_] == '\'') {
                        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                            token.text += '\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    token.text += text_[pos_++];
                }
            } else if (c == '#') {
                ++pos_;
                int code = 0;
                int digits = 0;
                // Stopping after four digits keeps code at 9999 or less, however long the run of
                // digits is.
                while (pos_ < text_.size() && IsDigit(text_[pos_]) && digits < 4) {
                    code = code * 10 + (text_[pos_++] - '0');
                    ++digits;
                }
                // The last test catches a fifth digit: #0065 is accepted as 65, but #00065 stops
                // after 0006 with a digit left over and is refused.
                if (digits == 0 || code > 255 || (pos_ < text_.size() && IsDigit(text_[pos_])))
                    ThrowFormError(line_, "character code must be #0 to #255");
                token.text += static_cast<char>(code);
            } else {
                break;
            }
        }
        return token;
    }

    // A view and not a copy, so the text must outlive the lexer; tokens hold their own strings.
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

class Parser {
public:
    // Loads the first token, since the parsing methods expect token_ to hold the next one not yet
    // consumed. A bad first character therefore throws from this constructor.
    explicit Parser(std::string_view text) : lexer_(text) { Advance(); }

    FormObject ParseDocument()
    {
        // The root counts as level 1. Empty text fails here too, because its first token is not
        // "object".
        FormObject root = ParseObject(1);
        if (token_.kind != Token::Kind::EndOfText)
            ThrowFormError(token_.line, "text after the final \"end\"");
        return root;
    }

private:
    void Advance() { token_ = lexer_.Next(); }

    bool IsSymbol(char c) const { return token_.kind == Token::Kind::Symbol && token_.text[0] == c; }
    // Keywords are ordinary identifiers compared exactly, so "End" does not close an object.
    bool IsWord(std::string_view word) const { return token_.kind == Token::Kind::Identifier && token_.text == word; }

    [[noreturn]] void Expected(const std::string& what) const
    {
        if (token_.kind == Token::Kind::EndOfText)
            ThrowFormError(token_.line, "unexpected end of text, expected " + what);
        ThrowFormError(token_.line, "expected " + what + ", found " + Found());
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
        return "the end of the text";
    }

    std::string ExpectIdentifier(const std::string& what)
    {
        // Dotted names are refused here, which covers component names, class names, identifier
        // values and set elements. Property names do not pass through this method and may contain
        // dots.
        if (token_.kind != Token::Kind::Identifier || token_.text.find('.') != std::string::npos)
            Expected(what);
        // Copied first, because Advance overwrites token_.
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
        if (!IsWord("object"))
            Expected("\"object\"");
        // Checked before going deeper, so that hostile or broken nesting ends in an error and not
        // in an exhausted stack.
        if (depth > kMaxFormNesting)
            ThrowFormError(token_.line, "objects nested deeper than " + std::to_string(kMaxFormNesting) + " levels");
        FormObject object;
        object.line = token_.line;
        Advance();
        object.name = ExpectIdentifier("a component name");
        ExpectSymbol(':');
        object.className = ExpectIdentifier("a class name");

        for (;;) {
            // Both keywords are tested before the property case, because they are identifiers too
            // and would otherwise be read as property names.
            if (IsWord("end")) {
                Advance();
                return object;
            }
            if (IsWord("object")) {
                object.children.push_back(ParseObject(depth + 1));
                continue;
            }
            if (token_.kind != Token::Kind::Identifier)
                Expected("a property, \"object\" or \"end\"");
            FormProperty property;
            // The name's line; the value records its own, which may be a later one because line
            // ends count as blanks.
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
                Advance();
                if (token_.kind != Token::Kind::String)
                    Expected("a string after \"+\"");
                value.text += token_.text;
                Advance();
            }
            return value;
        case Token::Kind::Identifier:
            // A keyword here means the value was left out.
            if (IsWord("end") || IsWord("object"))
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
        // Each case that breaks out of the switch ends here, and Expected does not return.
        Expected("a value");
    }

    // Entered with the current token on "[" and the value's line already set. "[akLeft, akTop]"
    // gives two items in that order and "[]" gives none. After a comma another element is
    // required, so "[akLeft,]" is refused. Duplicates are kept as written.
    FormValue ParseSet(FormValue& value)
    {
        value.kind = FormValue::Kind::Set;
        Advance();
        if (IsSymbol(']')) {
            Advance();
            return value;
        }
        for (;;) {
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
    // The temporary parser lives until the end of this expression, and the text need only last as
    // long as the call.
    return Parser(text).ParseDocument();
}

} // namespace ui
