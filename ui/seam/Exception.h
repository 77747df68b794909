#pragma once

#include <exception>
#include <string>

namespace ui {

// The failure type of the program, its component layer and its back ends:
// a back end throws it where the seam says a call throws, and the core
// reports it as it reports its own (ui::Exception, which ShowException shows).
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace ui
