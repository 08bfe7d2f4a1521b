/*
 * Puts a vy::TabStrip widget behind a QML item: FaceItem owns the widget, draws it and hands it
 * events, and this class passes properties in and signals out. The item itself keeps just the
 * skin's URL and piece width; the widget holds the tabs, the fonts, the colors and the selection.
 * The two skin values may arrive in either order, as each setter calls loadSkin(), which waits
 * until both are usable. Without a face strip() is null, setters that forward to it do nothing and
 * getters return fixed values.
 */
#include "qml/TabStrip.h"

#include <QAccessible>
#include <QQmlInfo>

#include "qml/internal/ImageSource.h"
#include "widgets/TabStrip.h"

namespace vy::quick {

QuickTabStrip::QuickTabStrip(QQuickItem* parent) : FaceItem(parent, MakeFace<vy::TabStrip>()) {
  vy::TabStrip* s = strip();
  if (!s) return;
  // The implicit size is renewed before the signal goes out, so a QML handler reads the size that
  // fits the new tabs. The font, indent and spacing connections below keep the same order.
  connect(s, &vy::TabStrip::tabsChanged, this, [this] {
    updateImplicitSize();
    Q_EMIT tabsChanged();
  });
  connect(s, &vy::TabStrip::currentChanged, this, &QuickTabStrip::currentChanged);
  // The accessible name is the current tab's caption, which can change with the index or, at the
  // same index, with the tabs; hence both signals.
  connect(s, &vy::TabStrip::currentChanged, this, &QuickTabStrip::updateDescription);
  connect(s, &vy::TabStrip::tabsChanged, this, &QuickTabStrip::updateDescription);
  connect(s, &vy::TabStrip::tabBarClicked, this, &QuickTabStrip::clicked);
  connect(s, &vy::TabStrip::tabBarDoubleClicked, this, &QuickTabStrip::doubleClicked);
  const auto relayout = [this] { updateImplicitSize(); };
  connect(s, &vy::TabStrip::selectedFontChanged, this, [this, relayout] {
    relayout();
    Q_EMIT selectedFontChanged();
  });
  connect(s, &vy::TabStrip::unselectedFontChanged, this, [this, relayout] {
    relayout();
    Q_EMIT unselectedFontChanged();
  });
  // Colors leave the size hint as it is, so they are passed on without a relayout; so is textTop
  // below, since the height comes from the skin.
  connect(s, &vy::TabStrip::selectedColorChanged, this, &QuickTabStrip::selectedColorChanged);
  connect(s, &vy::TabStrip::unselectedColorChanged, this, &QuickTabStrip::unselectedColorChanged);
  connect(s, &vy::TabStrip::textIndentChanged, this, [this, relayout] {
    relayout();
    Q_EMIT textIndentChanged();
  });
  connect(s, &vy::TabStrip::textTopChanged, this, &QuickTabStrip::textTopChanged);
  connect(s, &vy::TabStrip::tabSpacingChanged, this, [this, relayout] {
    relayout();
    Q_EMIT tabSpacingChanged();
  });
}

QuickTabStrip::~QuickTabStrip() = default;

void QuickTabStrip::updateDescription() {
  // Assistive technologies see a page tab list named by its current tab.
  if (strip()) describe(QAccessible::PageTabList, strip()->tabText(strip()->currentIndex()));
}

vy::TabStrip* QuickTabStrip::strip() const { return static_cast<vy::TabStrip*>(face()); }

QStringList QuickTabStrip::tabs() const { return strip() ? strip()->tabs() : QStringList(); }
void QuickTabStrip::setTabs(const QStringList& tabs) {
  if (strip()) strip()->setTabs(tabs);
}
int QuickTabStrip::count() const { return strip() ? strip()->count() : 0; }
int QuickTabStrip::currentIndex() const { return strip() ? strip()->currentIndex() : 0; }

void QuickTabStrip::setCurrentIndex(int index) {
  // With 3 tabs, 3 and -2 warn while -1 and 0 to 2 do not. With no tabs nothing warns, as QML may
  // set currentIndex before tabs. The warning reads the current index before the new one is handed
  // on.
  if (index != -1 && (index < 0 || index >= count()) && count() > 0)
    qmlWarning(this) << "TabStrip: currentIndex " << index << " names no tab; it stays " << currentIndex();
  if (strip()) strip()->setCurrentIndex(index);
}

void QuickTabStrip::setSkinSource(const QUrl& source) {
  if (source == FSkinSource) return;
  FSkinSource = source;
  loadSkin();
  Q_EMIT skinChanged();
}

void QuickTabStrip::setSkinPieceWidth(int pixels) {
  if (pixels == FPieceWidth) return;
  FPieceWidth = pixels;
  loadSkin();
  Q_EMIT skinChanged();
}

// The skin is read again because LoadPicture() picks the file by density; FaceItem asks for the
// redraw after this returns.
void QuickTabStrip::densityChanged() { loadSkin(); }

void QuickTabStrip::loadSkin() {
  if (!strip()) return;
  // Tested before the piece width, so that an empty source takes the skin away whatever the width
  // is.
  if (FSkinSource.isEmpty()) {
    strip()->setSkin(QImage(), 0);
    updateImplicitSize();
    return;
  }
  // A source set first stops here without a warning, as the width starts at 0; setSkinPieceWidth()
  // then calls again and the image is loaded.
  if (FPieceWidth <= 0) return;
  QString error;
  const QImage image = LoadPicture(resolved(FSkinSource), density(), &error);
  // On a failed read the strip keeps the skin it had, while skinSource already returns the new
  // URL.
  if (image.isNull()) {
    qmlWarning(this) << "TabStrip: skinSource " << error;
    return;
  }
  // For a piece width of 20, 6 pieces come to 120 pixels and 12 pieces to 240; when the strip
  // refuses the image, the size and the picture are still refreshed below.
  if (!strip()->setSkin(image, FPieceWidth))
    qmlWarning(this) << "TabStrip: the skin " << FSkinSource.toString() << " is not 6 or 12 pieces of "
                     << FPieceWidth << " pixels";
  updateImplicitSize();
  repaint();
}

QFont QuickTabStrip::selectedFont() const { return strip() ? strip()->selectedFont() : QFont(); }
void QuickTabStrip::setSelectedFont(const QFont& font) {
  if (strip()) strip()->setSelectedFont(font);
}
QFont QuickTabStrip::unselectedFont() const { return strip() ? strip()->unselectedFont() : QFont(); }
void QuickTabStrip::setUnselectedFont(const QFont& font) {
  if (strip()) strip()->setUnselectedFont(font);
}
QColor QuickTabStrip::selectedColor() const { return strip() ? strip()->selectedColor() : QColor(); }
void QuickTabStrip::setSelectedColor(const QColor& color) {
  if (strip()) strip()->setSelectedColor(color);
}
QColor QuickTabStrip::unselectedColor() const { return strip() ? strip()->unselectedColor() : QColor(); }
void QuickTabStrip::setUnselectedColor(const QColor& color) {
  if (strip()) strip()->setUnselectedColor(color);
}
int QuickTabStrip::textIndent() const { return strip() ? strip()->textIndent() : 0; }
void QuickTabStrip::setTextIndent(int pixels) {
  if (strip()) strip()->setTextIndent(pixels);
}
int QuickTabStrip::textTop() const { return strip() ? strip()->textTop() : 0; }
void QuickTabStrip::setTextTop(int pixels) {
  if (strip()) strip()->setTextTop(pixels);
}
int QuickTabStrip::tabSpacing() const { return strip() ? strip()->tabSpacing() : 0; }
void QuickTabStrip::setTabSpacing(int pixels) {
  if (strip()) strip()->setTabSpacing(pixels);
}

QRectF QuickTabStrip::tabRect(int index) const { return strip() ? strip()->tabRect(index) : QRectF(); }
bool QuickTabStrip::isTabEnabled(int index) const { return strip() ? strip()->isTabEnabled(index) : false; }
// No signal of this item tells of the change, so a QML binding that calls isTabEnabled() is not
// evaluated again by it.
void QuickTabStrip::setTabEnabled(int index, bool enabled) {
  if (strip()) strip()->setTabEnabled(index, enabled);
}

}  // namespace vy::quick
