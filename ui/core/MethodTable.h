#pragma once

#include "ui/core/Component.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

class TForm;

// A form class's published event handlers by name, so that a form
// description can bind "OnClick = btnOkClick" (C++ has no reflection).
class TMethodTable {
public:
    template <class Form> using Method = void (Form::*)(TObject* Sender);

    template <class Form> static TMethodTable Of(std::initializer_list<std::pair<const char*, Method<Form>>> methods)
    {
        TMethodTable table;
        for (const auto& entry : methods) {
            const Method<Form> method = entry.second;
            // The cast happens at call time, when the form is fully built.
            table.entries_.push_back(
                {entry.first, [method](TForm& form, TObject* sender) { (static_cast<Form&>(form).*method)(sender); }});
        }
        return table;
    }

    // The handler of that name bound to `form`; empty when there is none.
    TNotifyEvent Bind(TForm& form, std::string_view name) const
    {
        for (const Entry& entry : entries_) {
            if (entry.name == name)
                return [&form, call = entry.call](TObject* sender) { call(form, sender); };
        }
        return {};
    }

private:
    struct Entry {
        std::string name;
        std::function<void(TForm&, TObject*)> call;
    };
    std::vector<Entry> entries_;
};

} // namespace ui
