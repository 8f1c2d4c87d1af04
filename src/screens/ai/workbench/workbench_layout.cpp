/*
 * Turns the workbench's width and the stored pane choices into pane widths, and keeps those
 * choices. WbLayoutPass::compute() picks the mode, then the files width, then the right width,
 * which depends on it, and gives the chat the rest. WorkbenchLayout holds the entry in memory:
 * load() fills it from the preference store, the setters change it and signal, and nothing is
 * written until save() is called. Stored widths are clamped when used, not when set.
 */
#include "screens/ai/workbench/workbench_layout.h"

#include "utils/preference_store.h"

#include <QDebug>
#include <qcoro/qcorotask.h>

#include <algorithm>

namespace bm {

QString wbLayoutModeName(WbLayoutMode mode)
{
    switch (mode) {
    case WbLayoutMode::wide:
        return QStringLiteral("wide");
    case WbLayoutMode::mid:
        return QStringLiteral("mid");
    case WbLayoutMode::dual:
        return QStringLiteral("dual");
    case WbLayoutMode::overlay:
        return QStringLiteral("overlay");
    case WbLayoutMode::single:
        return QStringLiteral("single");
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new mode lacks a case.
    return QStringLiteral("wide");
}

WbLayoutMode wbLayoutModeFor(double width)
{
    if (width >= 1280)
        return WbLayoutMode::wide;
    if (width >= 1080)
        return WbLayoutMode::mid;
    if (width >= 960)
        return WbLayoutMode::dual;
    if (width >= 760)
        return WbLayoutMode::overlay;
    return WbLayoutMode::single;
}

double wbClampFilesDrag(WbLayoutMode mode, double width)
{
    return std::clamp(width, 200.0, mode == WbLayoutMode::wide ? 320.0 : 300.0);
}

double wbClampRightDrag(double width)
{
    return std::clamp(width, 360.0, 640.0);
}

double wbFilesWidth(WbLayoutMode mode, std::optional<double> stored)
{
    double base = 248;
    if (mode == WbLayoutMode::wide)
        base = 252;
    else if (mode == WbLayoutMode::mid)
        base = 232;
    // A stored 310 from wide mode shows as 300 in mid, while the stored value stays 310 for the
    // return to wide.
    return wbClampFilesDrag(mode, stored.value_or(base));
}

double wbRightWidth(WbLayoutMode mode, std::optional<double> stored, double filesPart, double width)
{
    switch (mode) {
    case WbLayoutMode::overlay:
        return std::min(0.92 * width, 560.0);
    case WbLayoutMode::single:
        return std::max(0.0, width - 48);
    case WbLayoutMode::wide:
    case WbLayoutMode::mid:
    case WbLayoutMode::dual:
        break;
    }
    // Only wide mode uses the stored width; mid and dual have fixed preferences.
    double preferred = 400;
    double reserve = 480;
    if (mode == WbLayoutMode::wide) {
        preferred = wbClampRightDrag(stored.value_or(520));
    } else if (mode == WbLayoutMode::mid) {
        preferred = 440;
        reserve = 420;
    }
    const double files = mode == WbLayoutMode::dual ? 0 : filesPart;
    // What the bar, the files and the reserve leave over limits the preferred width, but not below
    // 360. At 1280 in wide mode with files at 252, 1280 - 48 - 252 - 480 = 500 wins over 520; at
    // 1080 in mid with 232, 380 wins over 440.
    return std::min(preferred, std::max(360.0, width - 48 - files - reserve));
}

WbLayoutPass WbLayoutPass::compute(double width, const WorkbenchLayoutEntry &layout)
{
    WbLayoutPass pass;
    pass.width = width;
    pass.mode = wbLayoutModeFor(width);
    pass.filesInline = pass.mode == WbLayoutMode::wide || pass.mode == WbLayoutMode::mid;
    pass.rightInline = pass.filesInline || pass.mode == WbLayoutMode::dual;
    pass.filesWidth = pass.filesInline ? wbFilesWidth(pass.mode, layout.filesWidth) : kSlideFiles;
    // The files width counts here even when that pane is collapsed, so folding it away gives its
    // room to the chat and leaves the right pane's width alone.
    pass.rightWidth = wbRightWidth(pass.mode, layout.rightWidth, pass.filesInline ? pass.filesWidth : 0, width);
    pass.filesInRow = pass.filesInline && !layout.filesCollapsed;
    pass.rightInRow = pass.rightInline && !layout.rightCollapsed;
    pass.chatWidth =
        width - kActivityBar - (pass.filesInRow ? pass.filesWidth : 0) - (pass.rightInRow ? pass.rightWidth : 0);
    return pass;
}

// WorkbenchLayout

namespace {

// Writes and forgets: the store changes its memory at once and writes the
// file in call order; a failed write is dropped.
QCoro::Task<void> storeLayoutText(QString text)
{
    try {
        co_await PreferenceStore::shared().setString(WorkbenchLayoutEntry::kPreferenceKey, text);
    } catch (const std::exception &e) {
        qDebug() << "Workbench layout not stored:" << e.what();
    }
}

} // namespace

WorkbenchLayout::WorkbenchLayout(QObject *parent)
    : QObject(parent)
{
}

QVariant WorkbenchLayout::filesWidthValue() const
{
    // An invalid QVariant reaches QML as undefined, which tells no stored width from a width of 0.
    return m_entry.filesWidth ? QVariant(*m_entry.filesWidth) : QVariant();
}

QVariant WorkbenchLayout::rightWidthValue() const
{
    return m_entry.rightWidth ? QVariant(*m_entry.rightWidth) : QVariant();
}

void WorkbenchLayout::load()
{
    const std::optional<QString> text = PreferenceStore::shared().getString(WorkbenchLayoutEntry::kPreferenceKey);
    if (!text)
        return;
    if (WorkbenchLayoutEntry::readInto(text->toUtf8(), m_entry))
        Q_EMIT changed();
}

void WorkbenchLayout::save()
{
    storeLayoutText(QString::fromUtf8(m_entry.toJson()));
}

void WorkbenchLayout::setFilesWidth(double width)
{
    // An empty optional equals no number, so a first width is stored even when it matches the
    // mode's default.
    if (m_entry.filesWidth == width)
        return;
    m_entry.filesWidth = width;
    Q_EMIT changed();
}

void WorkbenchLayout::setRightWidth(double width)
{
    if (m_entry.rightWidth == width)
        return;
    m_entry.rightWidth = width;
    Q_EMIT changed();
}

void WorkbenchLayout::resetFilesWidth()
{
    // Without a stored width, wbFilesWidth() falls back to the mode's own: 252 in wide, 232 in
    // mid, else 248.
    m_entry.filesWidth.reset();
    Q_EMIT changed();
}

void WorkbenchLayout::resetRightWidth()
{
    m_entry.rightWidth.reset();
    Q_EMIT changed();
}

void WorkbenchLayout::setFilesCollapsed(bool collapsed)
{
    if (m_entry.filesCollapsed == collapsed)
        return;
    m_entry.filesCollapsed = collapsed;
    Q_EMIT changed();
}

void WorkbenchLayout::setRightCollapsed(bool collapsed)
{
    if (m_entry.rightCollapsed == collapsed)
        return;
    m_entry.rightCollapsed = collapsed;
    Q_EMIT changed();
}

} // namespace bm

#include "moc_workbench_layout.cpp"
