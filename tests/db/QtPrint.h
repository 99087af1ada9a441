#pragma once
#include <QString>
#include <ostream>

// Shows Qt texts readably in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
