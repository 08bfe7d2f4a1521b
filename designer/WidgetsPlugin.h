// The Qt Designer plugin of the Qt face: one collection holding the tab
// strip and the button strip.
#pragma once

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <functional>

namespace vy::designer {

// One widget class as Designer shows it in the widget box.
class WidgetEntry : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
  struct Description {
    QString name;     // the class, with its namespace
    QString header;   // what a generated form includes
    QString toolTip;
    QString domXml;   // the widget as Designer first places it
    std::function<QWidget*(QWidget*)> create;
  };
  WidgetEntry(Description description, QObject* parent);

  QString name() const override { return FDescription.name; }
  QString group() const override;
  QString toolTip() const override { return FDescription.toolTip; }
  QString whatsThis() const override { return FDescription.toolTip; }
  QString includeFile() const override { return FDescription.header; }
  QIcon icon() const override { return {}; }
  bool isContainer() const override { return false; }
  QWidget* createWidget(QWidget* parent) override { return FDescription.create(parent); }
  bool isInitialized() const override { return FInitialized; }
  void initialize(QDesignerFormEditorInterface*) override { FInitialized = true; }
  QString domXml() const override { return FDescription.domXml; }

private:
  Description FDescription;
  bool FInitialized = false;
};

class WidgetsPlugin : public QObject, public QDesignerCustomWidgetCollectionInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
  Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
  explicit WidgetsPlugin(QObject* parent = nullptr);
  QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return FWidgets; }

private:
  QList<QDesignerCustomWidgetInterface*> FWidgets;
};

}  // namespace vy::designer
