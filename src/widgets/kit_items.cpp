/*
 * Has a Qt Quick item track its viewport by setting one item flag.
 */
#include "widgets/kit_items.h"

#include <QQuickItem>

namespace bm {

void KitItems::drawOnlyLinesInView(QQuickItem *editor)
{
    if (editor)
        editor->setFlag(QQuickItem::ItemObservesViewport, true);
}

} // namespace bm

#include "moc_kit_items.cpp"
