#pragma once

#include "models/workbench_layout_entry.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// How many columns of the workbench stand side by side, by the width given
// to the screen: wide (1280 and more), mid (1080), dual (960), overlay (760),
// single (below 760).
enum class WbLayoutMode { wide, mid, dual, overlay, single };

QString wbLayoutModeName(WbLayoutMode mode);
WbLayoutMode wbLayoutModeFor(double width);

// The explorer column's width: the mode's default (252 wide, 232 mid, 248
// otherwise) or the stored width, clamped to 200..320 in wide mode and to
// 200..300 otherwise.
double wbFilesWidth(WbLayoutMode mode, std::optional<double> stored);

// The right pane's width. Overlay: the smaller of 0.92 x W and 560; single:
// W - 48 (at least 0). Otherwise the preferred width (520 wide, 440 mid,
// 400 dual; a stored width replaces it in wide mode only, clamped to
// 360..640), capped by what the chat leaves (W - 48 - files part - reserve,
// the reserve 480 wide, 420 mid, 480 dual) but never below 360.
// `filesPart` counts in wide and mid mode only.
double wbRightWidth(WbLayoutMode mode, std::optional<double> stored, double filesPart, double width);

// The drag limits of the explorer divider (wide: 200..320, else 200..300)
// and of the right divider (360..640).
double wbClampFilesDrag(WbLayoutMode mode, double width);
double wbClampRightDrag(double width);

// One layout pass over the width W given to the screen.
struct WbLayoutPass {
    static constexpr double kActivityBar = 48;
    static constexpr double kSlideFiles = 248;
    static constexpr double kDivider = 6;

    WbLayoutMode mode = WbLayoutMode::wide;
    double width = 0;
    double filesWidth = 0; // F
    double rightWidth = 0; // R
    bool filesInline = true;
    bool rightInline = true;
    bool filesInRow = true; // inline and not collapsed
    bool rightInRow = true;
    double chatWidth = 0; // what is left of the row

    static WbLayoutPass compute(double width, const WorkbenchLayoutEntry &layout);
};

// The stored pane layout of the workbench, owned by its state. The setters
// only change the values and notify; the workbench saves at its own
// moments (the end of a drag, a reset, the column toggles of the wide
// modes). A save writes the whole entry; saves are not awaited.
class WorkbenchLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the workbench's state")
    Q_PROPERTY(bool filesCollapsed READ filesCollapsed NOTIFY changed)
    Q_PROPERTY(bool rightCollapsed READ rightCollapsed NOTIFY changed)
    Q_PROPERTY(QVariant filesWidth READ filesWidthValue NOTIFY changed)
    Q_PROPERTY(QVariant rightWidth READ rightWidthValue NOTIFY changed)
public:
    explicit WorkbenchLayout(QObject *parent = nullptr);

    const WorkbenchLayoutEntry &entry() const { return m_entry; }
    std::optional<double> filesWidth() const { return m_entry.filesWidth; }
    std::optional<double> rightWidth() const { return m_entry.rightWidth; }
    bool filesCollapsed() const { return m_entry.filesCollapsed; }
    bool rightCollapsed() const { return m_entry.rightCollapsed; }
    QVariant filesWidthValue() const;
    QVariant rightWidthValue() const;

    // Reads the stored entry. No entry: nothing changes, no notice. A fault
    // keeps what was read before it and sends no notice; a whole entry
    // notifies.
    void load();
    // Writes the whole entry (in the background; a failure is dropped).
    void save();

    void setFilesWidth(double width);
    void setRightWidth(double width);
    void resetFilesWidth();
    void resetRightWidth();
    void setFilesCollapsed(bool collapsed);
    void setRightCollapsed(bool collapsed);

Q_SIGNALS:
    void changed();

private:
    WorkbenchLayoutEntry m_entry;
};

} // namespace bm
