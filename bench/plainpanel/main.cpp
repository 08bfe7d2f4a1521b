// The media panel in plain Qt, without the skinned controls: the peer that
// bench/versus.sh measures the layered media panel against.
//
//   vyplainpanel      shows the panel at (120, 100); prints clicks on stdout
#include <QApplication>

#include "PlainPanel.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  PlainPanel panel;
  panel.move(120, 100);
  panel.show();
  return QApplication::exec();
}
