#pragma once

#include <QStringList>

#include <functional>

namespace tandrel::test {

// The texts the SQL log received while a step ran, one per line, without the
// time stamp and the quotes around each ("mm/dd/yyyy hh:mm:ss  text").
QStringList LoggedTexts(const std::function<void()>& step);

} // namespace tandrel::test
