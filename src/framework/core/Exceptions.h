#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

// The program's exceptions carry a class name, shown as "<class> : <message>"
// by the application-wide handler.
class Exception : public std::exception {
 public:
  explicit Exception(QString message, QString className = QStringLiteral("Exception"))
      : m_message(std::move(message)), m_className(std::move(className)),
        m_what(m_message.toUtf8()) {}
  const QString& message() const { return m_message; }
  const QString& className() const { return m_className; }
  const char* what() const noexcept override { return m_what.constData(); }

 private:
  QString m_message;
  QString m_className;
  QByteArray m_what;
};

// Ends a flow silently: the application-wide handler shows nothing for it.
class EAbort : public Exception {
 public:
  EAbort() : Exception(QStringLiteral("Operation aborted"), QStringLiteral("EAbort")) {}
};

class EConvertError : public Exception {
 public:
  explicit EConvertError(QString m) : Exception(std::move(m), QStringLiteral("EConvertError")) {}
};

// A database error; sqlState is PostgreSQL's five-character code when known.
class EDatabaseError : public Exception {
 public:
  EDatabaseError(QString m, QString sqlState = {},
                 QString className = QStringLiteral("EOleException"))
      : Exception(std::move(m), std::move(className)), m_sqlState(std::move(sqlState)) {}
  const QString& sqlState() const { return m_sqlState; }
  // The server's DETAIL line, when it sent one.
  const QString& detail() const { return m_detail; }
  void setDetail(const QString& d) { m_detail = d; }

 private:
  QString m_sqlState;
  QString m_detail;
};

// The connection to the server was lost; the text always contains
// "Connection failure" so the application-wide handler reconnects.
class EConnectionLost : public EDatabaseError {
 public:
  explicit EConnectionLost(const QString& detail, QString sqlState = {})
      : EDatabaseError(QStringLiteral("Connection failure: ") + detail, std::move(sqlState)) {}
};

// Arithmetic that does not fit its type (the money type's checked overflow).
class EOverflow : public Exception {
 public:
  explicit EOverflow(QString m = QStringLiteral("Floating point overflow"))
      : Exception(std::move(m), QStringLiteral("EOverflow")) {}
};

class EZeroDivide : public Exception {
 public:
  explicit EZeroDivide(QString m = QStringLiteral("Floating point division by zero"))
      : Exception(std::move(m), QStringLiteral("EZeroDivide")) {}
};

// A key or position that a list does not hold.
class EListError : public Exception {
 public:
  explicit EListError(QString m) : Exception(std::move(m), QStringLiteral("EListError")) {}
  static EListError outOfBounds(qint64 index) {
    return EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  }
};
