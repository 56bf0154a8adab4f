#pragma once
// The geometry of the decoder scene pages, without a window: the size class
// of a page body, the largest canvas of a screen's proportions in a box, and
// what each pane tile shows. The scene frame and the pane canvas draw it.
#include <optional>

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace brelo {

struct RemoteSceneLayoutInfo {
  bool compact = false;
  bool wide = false;
  double pad = 12;
  double gap = 10;
  // The body's maximum size; a negative height stands for unbounded.
  double maxWidth = 0;
  double maxHeight = -1;

  static RemoteSceneLayoutInfo fromConstraints(double maxWidth, double maxHeight);
  // The canvas height bound of the two-column arrangement.
  std::optional<double> canvasMaxHeight() const;
};

struct RemotePaneItem {
  int index = 0;
  double x = 0, y = 0, w = 0, h = 0;
  QString label = QString();
  QString detail = QString();
  bool selected = false;
  bool pending = false;

  bool empty() const { return label.trimmed().isEmpty(); }
};

// The canvas's fitted box and look.
struct RemotePaneCanvasGeometry {
  QSizeF size;
  bool small = false;
  double inset = 3;
  double radius = 10;

  static constexpr double kDefaultAspect = 16.0 / 9.0;
  // A ratio that is not a positive finite number draws as 16:9 (a decoder
  // may report a screen of 0).
  static double sanitizedAspect(double aspectRatio);
  // `availableHeight` negative: unbounded.
  static RemotePaneCanvasGeometry fit(double availableWidth, double availableHeight, double aspectRatio,
                                      std::optional<double> maxHeight, bool compact);
  // A pane's rectangle in the canvas, less the inset (fractions not clamped).
  QRectF paneRect(const RemotePaneItem& pane) const;
};

// The first selected pane's index, if any; the others are then drawn faint.
std::optional<int> remoteSelectedPane(const QList<RemotePaneItem>& panes);
inline constexpr double kRemoteUnselectedPaneOpacity = 0.78;

struct RemotePaneTileText {
  bool tiny = false;
  bool small = false;
  QString main;
  int mainSize = 13;
  int maxLines = 4;
  std::optional<QString> detail;
  bool checkMark = false;
  int checkSize = 14;
  int pendingDot = 8;
};

// What a tile of `inner` size (inside its padding) shows for `pane`.
RemotePaneTileText remotePaneTileText(const RemotePaneItem& pane, QSizeF inner);

}  // namespace brelo
