// Writes the fuzzer's dictionary, in libFuzzer's format, from what the layer
// declares, so that a new class, property or value word is in it without an
// edit here:
//   form_dict <dictionary> [form description...]
// The words: the description language's keywords and punctuation (the
// lexer's), every registered class's name, every property that it or a base
// publishes and that the form publishes, every word the reader takes for a
// value of each property's kind; and from the descriptions given (the
// program's forms), each form's class and the handlers its events name.
#include "ui/core/Exception.h"
#include "ui/core/Form.h"
#include "ui/core/Published.h"
#include "ui/forms/ClassRegistry.h"
#include "ui/forms/FormTree.h"
#include "ui/forms/Lexer.h"
#include "ui/forms/Parser.h"
#include "ui/forms/PropertyValues.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The words in the order first met, each once.
class Words {
public:
    void Add(std::string_view word)
    {
        if (!word.empty() && seen_.emplace(word).second)
            words_.emplace_back(word);
    }

    // A class's properties and its bases', and the names of their values.
    void AddProperties(const ui::TPublishedClass& published)
    {
        for (const ui::TPublishedClass* of = &published; of; of = of->base) {
            for (const ui::TPublishedProperty& row : of->properties) {
                Add(row.name);
                for (std::string_view value : ui::ValueWords(row.kind))
                    Add(value);
            }
        }
    }

    void Write(std::ostream& out) const
    {
        for (const std::string& word : words_)
            out << Quoted(word) << '\n';
    }

private:
    // libFuzzer's dictionary entry: in double quotes, with \\, \" and \xNN.
    static std::string Quoted(std::string_view word)
    {
        std::string quoted = "\"";
        for (const char c : word) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                quoted += '\\';
                quoted += c;
            } else if (byte < 0x20 || byte >= 0x7F) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                quoted += escaped;
            } else {
                quoted += c;
            }
        }
        return quoted + '"';
    }

    std::set<std::string, std::less<>> seen_;
    std::vector<std::string> words_;
};

void AddSpelling(Words& words)
{
    words.Add(ui::kObjectKeyword);
    words.Add(ui::kEndKeyword);
    for (const char symbol : ui::kSymbolCharacters)
        words.Add(std::string(1, symbol));
    words.Add(std::string(1, ui::kStringQuote));
    words.Add(std::string(2, ui::kStringQuote));
    words.Add(std::string(1, ui::kCharacterCode));
    words.Add(std::string(1, ui::kMinusSign));
}

// The handlers that the events of `object` and of the objects it holds name.
void AddHandlers(Words& words, const ui::FormObject& object, const ui::TPublishedClass* published,
                 const ui::TClassRegistry& classes)
{
    if (published) {
        for (const ui::FormProperty& property : object.properties) {
            const ui::TPublishedProperty* row = published->Find(property.name);
            if (row && row->kind == ui::TValueKind::Method && property.value.kind == ui::FormValue::Kind::Identifier)
                words.Add(property.value.text);
        }
    }
    for (const ui::FormObject& child : object.children) {
        const ui::TClassRegistry::Class* registered = classes.FindClass(child.className);
        AddHandlers(words, child, registered ? registered->published : nullptr, classes);
    }
}

std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: form_dict <dictionary> [form description...]\n";
        return 2;
    }
    try {
        Words words;
        AddSpelling(words);
        const ui::TClassRegistry classes = ui::TClassRegistry::Standard();
        for (const ui::TClassRegistry::Class& registered : classes.Classes()) {
            words.Add(registered.published->name);
            words.AddProperties(*registered.published);
        }
        words.AddProperties(ui::TForm::Published());
        for (int i = 2; i < argc; ++i) {
            ui::FormObject form;
            try {
                form = ui::ParseFormDescription(ReadFile(argv[i]));
            } catch (const ui::Exception& e) {
                throw std::runtime_error(std::string(argv[i]) + ": " + e.Message());
            }
            words.Add(form.className);
            AddHandlers(words, form, &ui::TForm::Published(), classes);
        }

        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        words.Write(out);
        out.close();
        if (!out)
            throw std::runtime_error(std::string("cannot write ") + argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "form_dict: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
