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

// Visual Basic's "Invalid procedure call or argument".
constexpr long kErrInvalidArgument = 5;

} // namespace tandrel
