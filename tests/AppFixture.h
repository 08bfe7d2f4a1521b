// The demo's two windows, made as the program makes them, for tests that
// drive them headless.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <memory>

#include "Unit1.h"
#include "Unit2.h"
#include "Win32Record.h"
#include "platform/internal/Controls.h"

namespace vy::test {

struct AppFixture : ::testing::Test {
  int argc = 1;
  char name[8] = "vydemo";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<TApplication> app;
  Win32Record rec;

  void SetUp() override {
    rec.interactiveDrag = false;  // presses here are never released by a user
    app = std::make_unique<TApplication>(argc, argv);
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    // Ticks are run by hand here, so that none comes between a request and
    // the check of it.
    Form1->Heartbeat->SetEnabled(false);
  }
  void TearDown() override { app.reset(); }

  // Shows the main window at 0, 0 and runs pending events.
  void showMain() {
    Form1->Show();
    Form1->SetBounds(0, 0, 653, 421);
    (void)QTest::qWaitForWindowExposed(window());
  }
  QWindow* window() { return NativeWidget(Form1)->windowHandle(); }
  void click(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseMove(window(), QPoint(x, y));
    QTest::mouseClick(window(), b, Qt::NoModifier, QPoint(x, y));
  }
};

}  // namespace vy::test
