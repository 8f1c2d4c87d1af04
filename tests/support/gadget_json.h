#pragma once

// A value QML would see, written as JSON for comparisons in tests: a record
// (gadget) becomes an object of its properties, leaving out those that are
// undefined (absent optional fields); lists become arrays.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaProperty>
#include <QVariant>

namespace bm::test {

inline QJsonValue gadgetJson(const QVariant &value)
{
    if (!value.isValid())
        return QJsonValue(QJsonValue::Undefined);
    if (const QMetaObject *meta = value.metaType().metaObject();
        meta && !(value.metaType().flags() & QMetaType::PointerToQObject)) {
        QJsonObject out;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QVariant field = property.readOnGadget(value.constData());
            if (field.isValid())
                out.insert(QString::fromLatin1(property.name()), gadgetJson(field));
        }
        return out;
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QJsonArray out;
        for (const QVariant &item : value.toList())
            out.append(gadgetJson(item));
        return out;
    }
    return QJsonValue::fromVariant(value);
}

} // namespace bm::test
