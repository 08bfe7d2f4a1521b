// A plain Qt main window: a tab strip above the pages it switches between,
// and a strip of buttons below them.
#pragma once

#include <QMainWindow>
#include <vy/widgets/RolloverStrip.h>
#include <vy/widgets/TabStrip.h>

class QAction;
class QStackedWidget;

class MainWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit MainWindow(QWidget* parent = nullptr);

  vy::TabStrip* tabs() const { return m_tabs; }
  QStackedWidget* pages() const { return m_pages; }
  vy::RolloverStrip* buttons() const { return m_buttons; }

  // Prints where the tabs and the buttons are in the window, one line each:
  // "tab I X Y W H", "button I X Y W H".
  void printLayout() const;

private Q_SLOTS:
  void showPage(int index);
  void reportClick(int index);
  void reportHover(int index);
  void back();
  void forward();

private:
  vy::TabStrip* m_tabs;
  QStackedWidget* m_pages;
  vy::RolloverStrip* m_buttons;
};
