// The headless platform says so each time a window asks for something it
// does not keep (stacking, size hints); that is expected in the tests, and
// those messages are left out. Installed once, before the application.
#pragma once

#include <QString>
#include <QtGlobal>

namespace vy::test {

inline QtMessageHandler& PreviousHandler() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

inline void QuietHeadless(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (QtMessageHandler previous = PreviousHandler()) previous(type, context, message);
}

inline void InstallQuietHeadless() { PreviousHandler() = qInstallMessageHandler(QuietHeadless); }

}  // namespace vy::test
