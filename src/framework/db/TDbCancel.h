#pragma once
#include <QMutex>

class TADOConnection;
struct pg_cancel;

// Cancels the statement running on a connection from another thread: a
// worker arms it with its own connection once open; the owner calls Cancel
// when it must stop the worker. A cancel that comes before the arming is
// kept, so the worker sees it (Cancelled) before it starts its statement.
class TDbCancel {
 public:
  TDbCancel() = default;
  ~TDbCancel();
  TDbCancel(const TDbCancel&) = delete;
  TDbCancel& operator=(const TDbCancel&) = delete;

  void Arm(TADOConnection& conn);
  void Disarm();
  // Any thread. Returns false when no statement could be reached.
  bool Cancel();
  bool Cancelled() const;

 private:
  mutable QMutex m_mutex;
  pg_cancel* m_cancel = nullptr;
  bool m_cancelled = false;
};
