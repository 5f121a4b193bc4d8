#pragma once
// Answers from a register thread to an object on the window's thread, for as
// long as that object wants them. A register thread may outlive the object
// that started its job (the window closed, another register chosen while a
// server did not answer); once the object has closed the gate, nothing that
// thread still finishes reaches it.
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <mutex>

namespace zorvel {

class AnswerGate {
 public:
  explicit AnswerGate(QObject* receiver) : receiver_(receiver) {}

  // From the receiver's thread, before the receiver goes: no call posted
  // after this returns runs, and a call posted before but not yet run is
  // dropped by Qt with the receiver.
  void close() {
    std::lock_guard lock(mutex_);
    receiver_ = nullptr;
  }

  // From any thread: `call` runs on the receiver's thread, in the order posted.
  void post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    if (receiver_ != nullptr) QMetaObject::invokeMethod(receiver_, std::move(call), Qt::QueuedConnection);
  }

 private:
  std::mutex mutex_;
  QObject* receiver_;
};

}  // namespace zorvel
