// Loads the Designer plugin from where it was installed, as Designer does,
// and checks that it offers both strips with their headers, their first
// placement and their properties. Exits 0 when everything is as it belongs.
//
//   designer_plugin_probe PLUGIN_FILE
#include <QApplication>
#include <QPluginLoader>
#include <QMetaProperty>
#include <QSet>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <cstdio>
#include <memory>

namespace {

// Failed checks add up here and decide the exit status at the end of main; the early returns for a
// wrong call or an unusable plugin bypass it.
int failed = 0;

// A failure is printed and counted but does not end the run, so callers must still guard any
// pointer they have just checked.
void check(bool ok, const QString& what) {
  if (ok) return;
  ++failed;
  std::printf("failed: %s\n", qPrintable(what));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // A wrong call exits with 2, which keeps it apart from the 1 of a failed probe.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PLUGIN_FILE\n", argv[0]);
    return 2;
  }
  QPluginLoader loader(QString::fromLocal8Bit(argv[1]));
  if (!loader.load()) {
    std::printf("failed: the plugin does not load: %s\n", qPrintable(loader.errorString()));
    return 1;
  }
  // The cast gives null both when the plugin has no root object and when that object lacks the
  // collection interface.
  auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
  if (!collection) {
    std::printf("failed: the plugin is no collection of Designer widgets\n");
    return 1;
  }

  struct Expected {
    QString name, header;
    QStringList properties;  // writable ones Designer shows
  } expected[] = {
      {"vy::TabStrip", "vy/widgets/TabStrip.h",
       {"tabs", "currentIndex", "skinSource", "skinPieceWidth", "selectedFont", "selectedColor", "tabSpacing"}},
      {"vy::RolloverStrip", "vy/widgets/RolloverStrip.h",
       {"orientation", "restSizePercent", "zoomStep", "toolTips", "iconSize"}},
  };
  // A set counts distinct names: two entries both called vy::TabStrip would give a size of 1 and
  // fail the check.
  QSet<QString> offered;
  for (QDesignerCustomWidgetInterface* w : collection->customWidgets()) offered.insert(w->name());
  check(offered.size() == 2, QString("two widgets offered, not %1").arg(offered.size()));

  QWidget form;
  for (const Expected& e : expected) {
    QDesignerCustomWidgetInterface* entry = nullptr;
    for (QDesignerCustomWidgetInterface* w : collection->customWidgets())
      if (w->name() == e.name) entry = w;
    check(entry != nullptr, e.name + " is in the widget box");
    if (!entry) continue;
    std::printf("%s in the group '%s', from <%s>\n", qPrintable(e.name), qPrintable(entry->group()),
                qPrintable(entry->includeFile()));
    check(entry->includeFile() == e.header, e.name + " is included from " + e.header);
    // The closing quote is part of the search text, so a longer class name that merely begins with
    // this one does not match.
    check(entry->domXml().contains("class=\"" + e.name + "\""), e.name + "'s first placement names its class");
    QWidget* widget = entry->createWidget(&form);
    // className() includes the namespace and names the object's actual class, so a plain QWidget
    // returned in its place fails.
    check(widget && QString(widget->metaObject()->className()) == e.name, e.name + " is made by the plugin");
    if (!widget) continue;
    for (const QString& property : e.properties) {
      // An unknown property gives -1, and the test of at >= 0 comes first so that property() is
      // not asked for it. Inherited properties are found too.
      const int at = widget->metaObject()->indexOfProperty(qPrintable(property));
      check(at >= 0 && widget->metaObject()->property(at).isWritable() &&
                widget->metaObject()->property(at).isDesignable(),
            e.name + "." + property + " is a writable property Designer shows");
    }
  }
  std::printf("%s\n", failed == 0 ? "all passed" : "some failed");
  return failed == 0 ? 0 : 1;
}
