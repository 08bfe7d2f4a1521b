#include "WidgetsPlugin.h"

#include <vy/widgets/RolloverStrip.h>
#include <vy/widgets/TabStrip.h>

namespace vy::designer {

WidgetEntry::WidgetEntry(Description description, QObject* parent)
    : QObject(parent), FDescription(std::move(description)) {}

QString WidgetEntry::group() const { return QStringLiteral("Vy Skinned Controls"); }

WidgetsPlugin::WidgetsPlugin(QObject* parent) : QObject(parent) {
  // A new tab strip comes with three tabs so that it shows something before
  // it has a skin; a new button strip is empty (it draws a dashed frame) until
  // the program gives it pictures or icons.
  FWidgets << new WidgetEntry(
      {QStringLiteral("vy::TabStrip"), QStringLiteral("vy/widgets/TabStrip.h"),
       QStringLiteral("A row of skinned tabs, used as a QTabBar"),
       QStringLiteral(R"(<ui language="c++">
 <widget class="vy::TabStrip" name="tabStrip">
  <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>30</height></rect></property>
  <property name="tabs"><stringlist><string>Tab 1</string><string>Tab 2</string><string>Tab 3</string></stringlist></property>
 </widget>
</ui>)"),
       [](QWidget* parent) -> QWidget* { return new TabStrip(parent); }},
      this);
  FWidgets << new WidgetEntry(
      {QStringLiteral("vy::RolloverStrip"), QStringLiteral("vy/widgets/RolloverStrip.h"),
       QStringLiteral("A row of zooming image buttons"),
       QStringLiteral(R"(<ui language="c++">
 <widget class="vy::RolloverStrip" name="rolloverStrip">
  <property name="geometry"><rect><x>0</x><y>0</y><width>144</width><height>48</height></rect></property>
 </widget>
</ui>)"),
       [](QWidget* parent) -> QWidget* { return new RolloverStrip(parent); }},
      this);
}

}  // namespace vy::designer
