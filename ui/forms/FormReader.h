#pragma once

#include "ui/core/Component.h"
#include "ui/core/Form.h"
#include "ui/core/Published.h"
#include "ui/forms/ClassRegistry.h"

#include <string_view>

namespace ui {

class TMethodTable;
struct FormObject;
struct FormProperty;

// Builds a form's components from its parsed description: creates each
// control through the class registry, sets the properties each names by its
// class's table (TForm's for the form) and binds its events to the form's
// published handlers.
class TFormReader {
public:
    TFormReader(TForm& root, const TClassRegistry& classes, const TMethodTable& methods)
        : root_(root), classes_(classes), methods_(methods)
    {
    }

    // Throws Exception naming the line of the first fault.
    void Read(const FormObject& description) const;

    // The handler that an event property names; throws if there is none.
    TNotifyEvent ReadMethod(const FormProperty& property) const;

private:
    void ReadChild(const FormObject& object) const;
    void SetProperties(TComponent& object, const TPublishedClass& published, const FormObject& description) const;
    // The description's value as the row's kind; throws if it is not one.
    // A handler is looked up here, any other kind by PropertyValues.
    TPropertyValue ReadValue(const FormProperty& property, const TPublishedProperty& row) const;

    TForm& root_;
    const TClassRegistry& classes_;
    const TMethodTable& methods_;
};

// The application's form loader for form descriptions: parses the text and
// reads it with `classes`.
TFormLoader DescriptionLoader(TClassRegistry classes = TClassRegistry::Standard());

} // namespace ui
