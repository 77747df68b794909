/*
 * Cuts description text into tokens, one for each call to Next. Next skips blanks, looks at one
 * character, or two for a minus sign, and hands over to the routine for that kind of token. The
 * routines share a position that only moves forward and a line counter that only SkipBlanks
 * raises. The text is viewed, not copied, so it must outlive the lexer, while tokens hold their
 * own strings.
 */
#include "ui/forms/Lexer.h"

#include "ui/forms/FormTree.h"

#include <cctype>
#include <limits>

namespace ui {

namespace {

bool IsIdentStart(char c)
{
    // The cast is needed because isalpha is undefined for negative char values, such as bytes
    // above 127 where char is signed.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentPart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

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

Token Lexer::Next()
{
    SkipBlanks();
    Token token;
    token.line = line_;
    // The default kind is EndOfText, and the position stays put, so later calls give it again.
    if (pos_ >= text_.size())
        return token;
    const char c = text_[pos_];
    if (IsIdentStart(c)) {
        Identifier(token);
    } else if (IsDigit(c)) {
        Integer(token, false);
    } else if (c == kMinusSign && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1])) {
        // Integer starts at the first digit; a minus with no digit after it ends in the error
        // below.
        ++pos_;
        Integer(token, true);
    } else if (c == kStringQuote || c == kCharacterCode) {
        String(token);
    } else if (kSymbolCharacters.find(c) != std::string_view::npos) {
        ++pos_;
        token.kind = Token::Kind::Symbol;
        token.text.assign(1, c);
    } else {
        ThrowFormError(line_, "unexpected character " + Describe(c));
    }
    return token;
}

std::string Lexer::Describe(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F)
        return Quote(std::string(1, c));
    return "with code " + std::to_string(byte);
}

void Lexer::SkipBlanks()
{
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '\n')
            ++line_;
        else if (c != ' ' && c != '\t' && c != '\r')
            return;
        ++pos_;
    }
}

void Lexer::Identifier(Token& token)
{
    // Dotted names such as Font.Height are one identifier.
    const std::size_t start = pos_;
    // A dot is taken only before a letter or underscore, so "Font." yields Font and the dot then
    // fails as an unexpected character.
    while (pos_ < text_.size() && (IsIdentPart(text_[pos_]) ||
                                   (text_[pos_] == '.' && pos_ + 1 < text_.size() && IsIdentStart(text_[pos_ + 1]))))
        ++pos_;
    token.kind = Token::Kind::Identifier;
    token.text.assign(text_.substr(start, pos_ - start));
}

void Lexer::Integer(Token& token, bool negative)
{
    // Accumulate negatively so that the most negative 32-bit value fits.
    constexpr std::int64_t limit = -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min());
    // Checked after every digit, the 64-bit sum cannot overflow: 2147483648 passes the loop,
    // 2147483649 throws.
    std::int64_t magnitude = 0;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) {
        magnitude = magnitude * 10 + (text_[pos_] - '0');
        if (magnitude > limit)
            ThrowFormError(line_, "integer out of range");
        ++pos_;
    }
    // 12ab is refused here instead of becoming a number and a name.
    if (pos_ < text_.size() && IsIdentPart(text_[pos_]))
        ThrowFormError(line_, "malformed number");
    // 2147483648 fits only with a minus sign.
    if (!negative && magnitude == limit)
        ThrowFormError(line_, "integer out of range");
    token.kind = Token::Kind::Integer;
    token.integer = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// 'quoted text' with '' for a quote, and #code for any byte, run together.
void Lexer::String(Token& token)
{
    token.kind = Token::Kind::String;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == kStringQuote) {
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
                    ThrowFormError(token.line, "unterminated string");
                if (text_[pos_] == kStringQuote) {
                    // For '''' the middle pair adds one quote and the last one closes the string.
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == kStringQuote) {
                        token.text += kStringQuote;
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                token.text += text_[pos_++];
            }
        } else if (c == kCharacterCode) {
            ++pos_;
            int code = 0;
            int digits = 0;
            while (pos_ < text_.size() && IsDigit(text_[pos_]) && digits < 4) {
                code = code * 10 + (text_[pos_++] - '0');
                ++digits;
            }
            // Four digits at most keep the code below 10000: #0065 gives 65, while #256 and #00065
            // throw.
            if (digits == 0 || code > 255 || (pos_ < text_.size() && IsDigit(text_[pos_])))
                ThrowFormError(line_, "character code must be #0 to #255");
            token.text += static_cast<char>(code);
        } else {
            break;
        }
    }
}

} // namespace ui
