#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TADOConnection;

// The one rule of every document window that keeps a document's lines in
// this computer's work tables (the voucher's lines, the invoice's goods and
// visitors, the receipt's cash, check and spent-check lines): each table knows
// where its lines came from and whether they changed since (the server's
// FUN_WorkMemory). When a new document opens on lines an abnormal end left
// behind, a saved document's untouched lines go without a question, an edit
// comes back only as that document's edit, only a new document's lines are
// offered as new, lines of another place stay for it, and every question opens
// on the answer that loses nothing and posts nothing twice. Esc or the close
// button at any of them means "not now": nothing is dropped, the way in is not
// taken, and the lines are offered again at the next way in.
struct TWorkMemory {
  enum TOrigin {
    omEmpty,      // no line
    omNew,        // a new document's lines, of this window's place
    omViewed,     // a saved document's lines as loaded or saved: nothing of the user's
    omEdited,     // a saved document's lines changed while it was edited
    omGone,       // an edit of a document deleted since
    omElsewhere,  // lines of another place: another title or kind, an edit of another year
    omUnknown,    // lines an older version left, equal to no saved document
  };
  TOrigin Origin = omEmpty;
  qint64 DocID = 0;     // the saved document (0: a new one)
  qint64 DocNum = 0;    // its number now (as loaded when it is gone)
  qint64 YearCode = 0;  // its year, for an edit; a new document's of another year; 0 otherwise
  QString YearName;
  QString DocScope;     // the place the lines belong to (a title, a receipt's kind)
  bool ChangedSince = false;  // changed elsewhere after it was loaded
  QString Header;             // what a new document's header held (JSON), as noted

  // kind: the prefix of the document kind's server functions ("acc", "sal",
  // "pm"); tables: the window's work tables, bracketed; scope: the place of
  // the new document the window opens.
  static TWorkMemory Read(TADOConnection& conn, const QString& kind, const QStringList& tables,
                          const QString& yearCode, const QString& scope);
  // From now on the tables hold a new document of scope typed in the year
  // (its lines, if any): they are offered only there.
  static void StartNew(TADOConnection& conn, const QStringList& tables, const QString& scope,
                       const QString& yearCode);
  // What the header of the new document the tables hold says now (JSON: a
  // receipt's party), so its lines come back with it after an abnormal end.
  static void NoteHeader(TADOConnection& conn, const QStringList& tables, const QString& header);
  // Empties the tables and forgets what they held.
  static void Clear(TADOConnection& conn, const QStringList& tables);
};

// How one window speaks of its documents and takes an edit up again.
struct TWorkWindow {
  // The document's name in a place: "سند", an invoice title's name, "رسید دریافت".
  std::function<QString(const QString& scope)> DocName;
  QString Scope;         // the place of the new document being opened
  QString YearCode;      // the working year
  QString NewQuestion;   // asked for a new document's lines; empty: kept without a question
  std::function<void()> Clear;
  // Opens the edit of the saved document with the lines as they are; false
  // when the document is gone meanwhile.
  std::function<bool(const TWorkMemory&)> Resume;
};

namespace WorkMemory {
enum class TTakeUp {
  Start,    // a new document starts (on the lines kept, or on empty tables)
  Resumed,  // the edit of a saved document was taken up
  Kept,     // the lines stay for their place, or the question was put off; the window does not open
  Load,     // the saved document asked for is loaded: nothing of the user's is left in the tables
};
// A new document opens: asks what the lines call for and does what the answer
// says (Start, Resumed or Kept).
TTakeUp TakeUp(const TWorkMemory& m, const TWorkWindow& w);
// Any other way into the window (a list, a search, a card, a report's row,
// another document's voucher or invoice) is about to load a saved document
// into the tables: the same questions in the same words first, opening on the
// answer that loses nothing. Load once the tables hold nothing of the user's;
// Start when the user completes a new document's lines (the window opens on
// them, not on the document asked for); Resumed, Kept as at a new document.
TTakeUp TakeUpBeforeLoad(const TWorkMemory& m, const TWorkWindow& w);
// A window opening at a saved document does what TakeUpBeforeLoad answers:
// starts a new document on the lines kept, loads the document, or leaves the
// taken-up edit. False when the lines stay for their place and the window
// does not open.
bool OpenAtSaved(const TWorkMemory& m, const TWorkWindow& w, const std::function<void()>& startNew,
                 const std::function<void()>& load);

// The questions, by what the lines are.
QString EditQuestion(const TWorkMemory& m, const QString& docName);
// Asked when the edit of a document changed elsewhere is not taken up: "No"
// keeps it (the window does not open).
QString DropEditQuestion(const TWorkMemory& m, const QString& docName);
QString GoneQuestion(const TWorkMemory& m, const QString& docName);
QString ElsewhereQuestion(const TWorkMemory& m, const QString& docName, const QString& workingYear);
}  // namespace WorkMemory
