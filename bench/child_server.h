#pragma once
// The benchmarks' server in a child process: this same program started with "--serve" (and its
// own arguments), which prints "port <n>" once it listens. Neither its work nor its memory then
// counts against the application measured.

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QtGlobal>

namespace corvel::bench {

// Starts the server into `server` and gives its port; ends the program when it does not start or
// gives no port within `waitMs`.
inline quint16 startChildServer(QProcess& server, const QStringList& arguments, int waitMs) {
  server.setProgram(QCoreApplication::applicationFilePath());
  server.setArguments(QStringList{QStringLiteral("--serve")} + arguments);
  server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server.start();
  if (!server.waitForStarted(10'000)) qFatal("the server process did not start");
  QByteArray portLine;
  while (!portLine.startsWith("port ")) {
    if (!server.waitForReadyRead(waitMs) && !server.canReadLine()) qFatal("the server process gave no port");
    while (server.canReadLine() && !portLine.startsWith("port ")) portLine = server.readLine().trimmed();
  }
  return quint16(portLine.mid(5).toInt());
}

}  // namespace corvel::bench
