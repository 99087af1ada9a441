#include "payment/TSayadEdit.h"

#include <QTimer>
#include <QValidator>
#include <utility>

#include "core/NumberText.h"
#include "gui/MessageService.h"
#include "payment/PaymentText.h"

class TSayadGuard : public QValidator {
 public:
  explicit TSayadGuard(TSayadEdit* box) : QValidator(box), m_box(box) {}

  State validate(QString& input, int& pos) const override {
    if (m_box->m_setting) return Acceptable;
    input = NumberText::latinDigits(input);
    bareOfBlanks(m_box->m_before, input, pos);
    if (PaymentText::SayadRefusal(input).isEmpty()) return Acceptable;
    const QString refusal = PaymentText::SayadPartRefusal(input);
    // a number on its way to a whole one
    if (refusal.isEmpty()) return m_box->m_takes == TSayadEdit::PartOfNumber ? Acceptable : Intermediate;
    // taking characters out is never refused: a stored text that is no Sayad
    // number can be mended a character at a time
    if (removesOnly(m_box->m_before, input)) return Intermediate;
    m_box->m_why = refusal;
    return Invalid;
  }

 private:
  // A number copied with blanks or a line's end around it (a sheet's cell) is
  // that number: blanks around what came in are not its. A blank typed on its
  // own is no paste and stays refused.
  static void bareOfBlanks(const QString& before, QString& after, int& pos) {
    const auto [head, tail] = keptEnds(before, after);
    const QString in = after.mid(head, after.size() - head - tail);
    const QString bare = in.trimmed();
    if (in.size() < 2 || bare.isEmpty() || bare.size() == in.size()) return;
    after = after.left(head) + bare + after.right(tail);
    pos = int(head + bare.size());
  }

  // after is before with one run of characters taken out
  static bool removesOnly(const QString& before, const QString& after) {
    if (after.size() >= before.size()) return false;
    const auto [head, tail] = keptEnds(before, after);
    return head + tail == after.size();
  }

  // How many characters at the start and at the end an edit left as they were;
  // what lies between is what it changed.
  static std::pair<qsizetype, qsizetype> keptEnds(const QString& before, const QString& after) {
    qsizetype head = 0;
    while (head < after.size() && head < before.size() && after.at(head) == before.at(head)) ++head;
    qsizetype tail = 0;
    while (tail < after.size() - head && tail < before.size() - head &&
           after.at(after.size() - 1 - tail) == before.at(before.size() - 1 - tail))
      ++tail;
    return {head, tail};
  }

  TSayadEdit* m_box;
};

TSayadEdit::TSayadEdit(QWidget* parent, Takes takes) : QLineEdit(parent), m_takes(takes) {
  // a paste longer than a Sayad number is refused by the guard, never cut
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
