#pragma once

#include <QString>
#include <stdexcept>

namespace tandrel {

// The one error type of the record and service classes: a number, the source
// ("clsAppUser.Add") and the text shown to the user.
class TandrelError : public std::runtime_error {
public:
    TandrelError(long number, QString source, QString description)
        : std::runtime_error(description.toStdString()), number_(number), source_(std::move(source)),
          description_(std::move(description)) {}

    long number() const { return number_; }
    const QString& source() const { return source_; }
    const QString& description() const { return description_; }

private:
    long number_;
    QString source_;
    QString description_;
};

// The text of any error for the user: a TandrelError's description, any
// other error's own message (which the program's errors keep as UTF-8).
inline QString ErrorText(const std::exception& e) {
    if (const auto* own = dynamic_cast<const TandrelError*>(&e))
        return own->description();
    return QString::fromUtf8(e.what());
}

// Visual Basic's "Invalid procedure call or argument".
constexpr long kErrInvalidArgument = 5;

} // namespace tandrel
