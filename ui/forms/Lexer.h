#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// How the description language is spelt: the lexer and the parser read by
// these, and so does whatever makes descriptions up (the fuzzer's dictionary).
inline constexpr std::string_view kSymbolCharacters = ":=[],+"; // each is a symbol token
inline constexpr char kStringQuote = '\'';                      // 'text', '' for a quote in it
inline constexpr char kCharacterCode = '#';                     // #13: a character by its code
inline constexpr char kMinusSign = '-';                         // only right before digits
inline constexpr std::string_view kObjectKeyword = "object";
inline constexpr std::string_view kEndKeyword = "end";

struct Token {
    enum class Kind { Identifier, Integer, String, Symbol, EndOfText };

    Kind kind = Kind::EndOfText;
    std::string text; // identifier, string contents, or the symbol's character
    std::int32_t integer = 0;
    int line = 1;
};

// Splits a form description into tokens, counting lines. Throws Exception
// naming the line on a malformed token.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // The next token; at the end of the text, EndOfText for ever after.
    Token Next();

private:
    static std::string Describe(char c);
    void SkipBlanks();
    // Each reads its kind of token into `token`, which Next returns.
    void Identifier(Token& token);
    void Integer(Token& token, bool negative);
    void String(Token& token);

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// The text in double quotes, for messages.
std::string Quote(std::string_view text);

} // namespace ui
