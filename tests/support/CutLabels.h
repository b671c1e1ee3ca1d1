#pragma once

// Finds text that a shown screen cuts: labels too small for their text (a wrapped label
// shorter than its lines, a one-line label narrower or lower than its text, a label that
// drew an ellipsis) and labels that stick out of a container that clips them. Widget
// tests only: needs QtWidgets and the kit's labels.

#include "kit/ui/FitLabel.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

namespace cutlabels {

// Where the label sits, for a person to find it: its parents' types and names.
inline QString place(const QWidget *label, const QWidget *root)
{
    QStringList chain;
    for (const QWidget *w = label->parentWidget(); w && w != root->parentWidget(); w = w->parentWidget()) {
        QString name = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty())
            name += QLatin1Char('#') + w->objectName();
        chain.prepend(name);
    }
    return chain.join(u" > "_s);
}

inline QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(u"\\s"_s));
    return text;
}

// What screen readers are told the label says.
inline QString spokenName(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// A screen may cut a label on purpose where it asks for a line limit; it says so with
// this property, and the label must still be read out whole.
inline bool elidesOnPurpose(QWidget *label, const QString &whole)
{
    return label->property("kivoElides").toBool() && spokenName(label) == whole;
}

// The first container between the label and the root that clips it, described.
inline QString clippedBy(const QWidget *label, const QWidget *root)
{
    QRect area = label->rect();
    for (const QWidget *w = label; w != root && w->parentWidget(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        area.translate(w->pos());
        const auto *scroller =
            parent->parentWidget() ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
        if (scroller && scroller->viewport() == parent) {
            // Scrolling out of sight is no cut; only a side that cannot scroll is.
            if (scroller->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                && (area.left() < 0 || area.right() > parent->width() - 1)) {
                return u"wider than the scroll area that cannot scroll sideways"_s;
            }
            return {};
        }
        if (!parent->rect().contains(area))
            return u"outside its container %1 (%2x%3)"_s.arg(QString::fromLatin1(parent->metaObject()->className()))
                .arg(parent->width())
                .arg(parent->height());
    }
    return {};
}

inline QString describe(const QWidget *label, const QWidget *root, const QString &text, const QString &why)
{
    return u"%1 \"%2\" %3x%4: %5, in %6"_s.arg(QString::fromLatin1(label->metaObject()->className()), text)
        .arg(label->width())
        .arg(label->height())
        .arg(why, place(label, root));
}

// Why the label's text does not fit, or nothing when it does.
inline QString qlabelCut(QLabel *label)
{
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            return u"its lines need %1 high"_s.arg(needed);
        return {};
    }
    const QSize needed = label->sizeHint();
    if (needed.width() > label->width() || needed.height() > label->height())
        return u"its text needs %1x%2"_s.arg(needed.width()).arg(needed.height());
    return {};
}

inline QString fitLabelCut(FitLabel *label)
{
    const QStringList lines = label->shownLines();
    if (withoutBlanks(lines.join(QString())) != withoutBlanks(label->text()))
        return u"shows \"%1\""_s.arg(lines.join(u" / "_s));
    const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    if (needed > label->height())
        return u"its lines need %1 high"_s.arg(needed);
    return {};
}

} // namespace cutlabels

// Every visible label under `root` whose text needs more room than it has, described
// with where it sits; empty when nothing is cut. `root` must be shown and laid out.
inline QStringList cutLabels(QWidget *root)
{
    using namespace cutlabels;
    QStringList found;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(root))
            continue;
        QString text;
        QString why;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->text().isEmpty())
                continue;
            text = label->text();
            why = qlabelCut(label);
            // Text shortened by the screen itself, with the whole of it kept aside.
            const QString spoken = spokenName(label);
            if (why.isEmpty() && text.endsWith(QChar(0x2026)) && spoken != text && spoken.startsWith(text.chopped(1))) {
                why = u"shortened from \"%1\""_s.arg(spoken);
                text = spoken;
            }
        } else if (auto *fit = qobject_cast<FitLabel *>(widget)) {
            if (fit->text().isEmpty())
                continue;
            text = fit->text();
            why = fitLabelCut(fit);
        } else {
            continue;
        }
        if (why.isEmpty())
            why = clippedBy(widget, root);
        if (!why.isEmpty() && !elidesOnPurpose(widget, text))
            found << describe(widget, root, text, why);
    }
    return found;
}

} // namespace kivo::test
