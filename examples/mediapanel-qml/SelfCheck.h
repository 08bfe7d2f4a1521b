#pragma once

#include <QObject>
#include <QString>

// Prints each line the panel reports on stdout, at once.
class LinePrinter : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
public Q_SLOTS:
  void print(const QString& line);
};

// Shows the panel, drives it as a user would and checks what it sees;
// prints one line per failed check and a summary. 0 when every check held.
int runSelfCheck(QObject& panel);
