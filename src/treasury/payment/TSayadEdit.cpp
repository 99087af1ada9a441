#include "payment/TSayadEdit.h"

#include <QTimer>
#include <QValidator>
#include <utility>

#include "gui/MessageService.h"
#include "payment/PaymentText.h"

class TSayadGuard : public QValidator {
 public:
  explicit TSayadGuard(TSayadEdit* box) : QValidator(box), m_box(box) {}

  State validate(QString& input, int&) const override {
    if (m_box->m_setting) return Acceptable;
    input = PaymentText::LatinDigits(input);
    const QString refusal = PaymentText::SayadRefusal(input);
    if (refusal.isEmpty()) return Acceptable;
    bool digits = true;
    for (const QChar c : input) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool grows = input.size() > PaymentText::kSayadDigits && input.size() >= m_box->m_before.size();
    if (digits && !grows) return Intermediate;
    m_box->m_why = refusal;
    return Invalid;
  }

 private:
  TSayadEdit* m_box;
};

TSayadEdit::TSayadEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(100);  // the column's room: a longer paste is refused, never cut
  setValidator(new TSayadGuard(this));
  // while an edit is checked the box already holds it: what it held is kept here
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { m_before = t; });
  connect(this, &QLineEdit::inputRejected, this, [this] {
    if (m_why.isEmpty()) return;
    // said once the box is through with the key or paste it turned away
    QTimer::singleShot(0, this, [why = std::exchange(m_why, QString())] { MessageService::alarm(why, ErrorMsg); });
  });
}

void TSayadEdit::setText(const QString& text) {
  m_setting = true;
  QLineEdit::setText(text);
  m_setting = false;
}
