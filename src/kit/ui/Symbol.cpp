/*
 * Draws named line symbols with QPainter, scaled to the box and weight asked for. A table maps
 * each name to a function that draws on a 24-unit grid; Symbol::paint finds the function, maps the
 * grid onto the target box, sets the pen and runs it between save and restore. The drawing
 * functions therefore take colour and stroke width from the painter's pen and may change pen or
 * brush freely. SymbolView is the widget around it, sized by Symbol::boxSize and coloured from its
 * palette.
 */
#include "kit/ui/Symbol.h"

#include "kit/Log.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QSet>
#include <QtMath>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Each symbol is drawn on a 24-unit grid with the pen already set.
using Draw = std::function<void(QPainter &)>;

// Outlined only, unless the caller has set a brush, as circle.fill and dot do.
void circle(QPainter &p, qreal cx, qreal cy, qreal r)
{
    p.drawEllipse(QPointF(cx, cy), r, r);
}

void line(QPainter &p, qreal x1, qreal y1, qreal x2, qreal y2)
{
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void polyline(QPainter &p, std::initializer_list<QPointF> points)
{
    p.drawPolyline(points.begin(), static_cast<int>(points.size()));
}

// A filled dot that grows with the stroke: its radius is 0.65 of the pen's width, so 1.9 gives
// about 1.24, a dot a little wider than the line. The pen is copied first because its colour and
// width are needed after the painter's pen is switched off; restore brings it back for the strokes
// that follow.
void dot(QPainter &p, qreal x, qreal y)
{
    const QPen pen = p.pen();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(pen.color());
    circle(p, x, y, pen.widthF() * 0.65);
    p.restore();
}

// An arc of a circle with an arrow head where it ends; angles in degrees, counter-
// clockwise from three o'clock as Qt counts them.
void arcWithArrow(QPainter &p, qreal cx, qreal cy, qreal r, qreal startDegrees, qreal sweepDegrees)
{
    QPainterPath arc;
    const QRectF bounds(cx - r, cy - r, 2 * r, 2 * r);
    // Without this move, arcTo would join the arc to the path's starting point at the origin with
    // a line.
    arc.arcMoveTo(bounds, startDegrees);
    arc.arcTo(bounds, startDegrees, sweepDegrees);
    p.drawPath(arc);

    const qreal end = qDegreesToRadians(startDegrees + sweepDegrees);
    // Qt's angles go counter-clockwise while y grows downwards, hence the minus. For
    // arrow.clockwise, 110 - 290 = -180 degrees puts the tip at the left end, (12 - 8, 12.5) = (4,
    // 12.5).
    const QPointF tip(cx + r * qCos(end), cy - r * qSin(end));
    // The direction of travel at the end of the arc, in screen coordinates.
    const qreal sign = sweepDegrees < 0 ? -1 : 1;
    // The tangent at the tip, turned round when the sweep is negative. At -180 degrees with a
    // negative sweep it is (0, -1): up the screen, as clockwise motion goes on the left side.
    const QPointF travel(-qSin(end) * sign, -qCos(end) * sign);
    const qreal head = 4.2;
    for (const qreal turn : {0.6, -0.6}) {
        const qreal c = qCos(turn), s = qSin(turn);
        // The reversed direction, turned by 0.6 radians (about 34 degrees) to either side, gives
        // the two barbs. With travel (0, -1) they run down to the left and right of the tip, each
        // 4.2 units long.
        const QPointF back(-(travel.x() * c - travel.y() * s), -(travel.x() * s + travel.y() * c));
        p.drawLine(tip, tip + back * head);
    }
}

const QHash<QString, Draw> &symbols()
{
    // Built once on the first call and not changed after, so the references and iterators handed
    // out stay valid. Names are matched exactly, case included.
    static const QHash<QString, Draw> table{
        {u"magnifyingglass"_s,
         [](QPainter &p) {
             circle(p, 10.5, 10.5, 6.5);
             line(p, 15.3, 15.3, 20.5, 20.5);
         }},
        {u"arrow.right"_s,
         [](QPainter &p) {
             line(p, 4, 12, 20, 12);
             polyline(p, {{14, 6}, {20, 12}, {14, 18}});
         }},
        {u"arrow.left"_s,
         [](QPainter &p) {
             line(p, 4, 12, 20, 12);
             polyline(p, {{10, 6}, {4, 12}, {10, 18}});
         }},
        {u"arrow.up"_s,
         [](QPainter &p) {
             line(p, 12, 4, 12, 20);
             polyline(p, {{6, 10}, {12, 4}, {18, 10}});
         }},
        {u"arrow.down"_s,
         [](QPainter &p) {
             line(p, 12, 4, 12, 20);
             polyline(p, {{6, 14}, {12, 20}, {18, 14}});
         }},
        {u"arrow.up.right"_s,
         [](QPainter &p) {
             line(p, 6, 18, 18, 6);
             polyline(p, {{8.5, 6}, {18, 6}, {18, 15.5}});
         }},
        {u"arrow.up.right.square"_s,
         [](QPainter &p) {
             p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 4, 4);
             line(p, 9, 15, 15, 9);
             polyline(p, {{10, 9}, {15, 9}, {15, 14}});
         }},
        {u"arrow.clockwise"_s, [](QPainter &p) { arcWithArrow(p, 12, 12.5, 8, 110, -290); }},
        {u"arrow.counterclockwise"_s, [](QPainter &p) { arcWithArrow(p, 12, 12.5, 8, 70, 290); }},
        {u"clock.arrow.circlepath"_s,
         [](QPainter &p) {
             // The arc leaves a 40-degree gap and ends at 200 - 320 = -120 degrees, on the lower
             // left. The hands below bend at the arc's centre, (12.5, 12).
             arcWithArrow(p, 12.5, 12, 8.5, 200, -320);
             polyline(p, {{12.5, 7.5}, {12.5, 12}, {15.5, 14}});
         }},
        {u"exclamationmark.triangle"_s,
         [](QPainter &p) {
             QPainterPath triangle;
             triangle.moveTo(12, 3.5);
             triangle.lineTo(21.5, 20);
             triangle.lineTo(2.5, 20);
             triangle.closeSubpath();
             p.drawPath(triangle);
             line(p, 12, 9.5, 12, 14);
             // Bar and dot stay apart at the semibold weight too: with a 2.5 stroke the bar's
             // round cap ends at 14 + 1.25 = 15.25 and the dot starts at 17 - 1.625 = 15.375.
             dot(p, 12, 17);
         }},
        {u"exclamationmark.circle"_s,
         [](QPainter &p) {
             circle(p, 12, 12, 9);
             line(p, 12, 7.5, 12, 13);
             dot(p, 12, 16.5);
         }},
        {u"info.circle"_s,
         [](QPainter &p) {
             circle(p, 12, 12, 9);
             dot(p, 12, 7.8);
             line(p, 12, 11, 12, 16.5);
         }},
        {u"questionmark.circle"_s,
         [](QPainter &p) {
             circle(p, 12, 12, 9);
             QPainterPath hook;
             hook.moveTo(9.4, 9.6);
             hook.cubicTo(9.4, 8.0, 10.6, 7.0, 12, 7.0);
             hook.cubicTo(13.6, 7.0, 14.7, 8.0, 14.7, 9.5);
             hook.cubicTo(14.7, 11.5, 12, 11.7, 12, 13.6);
             p.drawPath(hook);
             dot(p, 12, 16.8);
         }},
        {u"checkmark.circle"_s,
         [](QPainter &p) {
             circle(p, 12, 12, 9);
             polyline(p, {{7.8, 12.3}, {10.6, 15.1}, {16.3, 9.2}});
         }},
        {u"checkmark"_s,
         [](QPainter &p) {
             polyline(p, {{5, 12.5}, {9.5, 17}, {19, 7}});
         }},
        {u"xmark"_s,
         [](QPainter &p) {
             line(p, 6, 6, 18, 18);
             line(p, 18, 6, 6, 18);
         }},
        {u"xmark.circle.fill"_s,
         [](QPainter &p) {
             QPainterPath disc;
             disc.addEllipse(QPointF(12, 12), 10, 10);
             QPainterPath cross;
             cross.moveTo(8.5, 8.5);
             cross.lineTo(15.5, 15.5);
             cross.moveTo(15.5, 8.5);
             cross.lineTo(8.5, 15.5);
             QPainterPathStroker stroker;
             stroker.setWidth(2.2);
             stroker.setCapStyle(Qt::RoundCap);
             // The cross is cut out of the disc rather than painted over it, so what lies behind
             // shows through. Its width is fixed at 2.2, so the weight changes nothing here; the
             // pen gives only the colour.
             p.fillPath(disc.subtracted(stroker.createStroke(cross)), p.pen().color());
         }},
        {u"chevron.right"_s,
         [](QPainter &p) {
             polyline(p, {{9, 5}, {16, 12}, {9, 19}});
         }},
        {u"chevron.left"_s,
         [](QPainter &p) {
             polyline(p, {{15, 5}, {8, 12}, {15, 19}});
         }},
        {u"chevron.up"_s,
         [](QPainter &p) {
             polyline(p, {{5, 15}, {12, 8}, {19, 15}});
         }},
        {u"chevron.down"_s,
         [](QPainter &p) {
             polyline(p, {{5, 9}, {12, 16}, {19, 9}});
         }},
        {u"chevron.up.chevron.down"_s,
         [](QPainter &p) {
             polyline(p, {{8, 9.5}, {12, 5.5}, {16, 9.5}});
             polyline(p, {{8, 14.5}, {12, 18.5}, {16, 14.5}});
         }},
        {u"wifi.exclamationmark"_s,
         [](QPainter &p) {
             // Three quarter arcs from 45 to 135 degrees around the dot at (10, 19), their tops at
             // y = 15, 11 and 7. The widest ends near x = 18.5, left of the exclamation mark at
             // 20.5.
             for (const qreal r : {4.0, 8.0, 12.0}) {
                 QPainterPath arc;
                 const QRectF bounds(10 - r, 19 - r, 2 * r, 2 * r);
                 arc.arcMoveTo(bounds, 45);
                 arc.arcTo(bounds, 45, 90);
                 p.drawPath(arc);
             }
             dot(p, 10, 19);
             line(p, 20.5, 6, 20.5, 13.5);
             dot(p, 20.5, 17.5);
         }},
        {u"person.crop.circle"_s,
         [](QPainter &p) {
             circle(p, 12, 12, 9.5);
             circle(p, 12, 9.8, 3.2);
             QPainterPath shoulders;
             shoulders.moveTo(6.4, 18.6);
             shoulders.cubicTo(8, 15.3, 16, 15.3, 17.6, 18.6);
             p.drawPath(shoulders);
         }},
        {u"building.2"_s,
         [](QPainter &p) {
             p.drawRect(QRectF(3.5, 9, 7.5, 11.5));
             p.drawRect(QRectF(11, 3.5, 9.5, 17));
             for (const qreal y : {7.5, 11.0, 14.5})
                 line(p, 14, y, 17.5, y);
             line(p, 6, 13, 8.5, 13);
             line(p, 6, 16.5, 8.5, 16.5);
         }},
        {u"lock.shield"_s,
         [](QPainter &p) {
             QPainterPath shield;
             shield.moveTo(12, 3);
             shield.lineTo(19.5, 6);
             shield.lineTo(19.5, 11.5);
             shield.cubicTo(19.5, 16, 16.3, 19.3, 12, 21);
             // The left side mirrors the right about x = 12, 16.3 becoming 7.7 and 19.5 becoming
             // 4.5, so a change to one side needs the same on the other.
             shield.cubicTo(7.7, 19.3, 4.5, 16, 4.5, 11.5);
             shield.lineTo(4.5, 6);
             shield.closeSubpath();
             p.drawPath(shield);
             p.drawRoundedRect(QRectF(9.2, 11.2, 5.6, 4.6), 1, 1);
             QPainterPath shackle;
             shackle.moveTo(10.3, 11.2);
             shackle.lineTo(10.3, 9.8);
             shackle.cubicTo(10.3, 7.6, 13.7, 7.6, 13.7, 9.8);
             shackle.lineTo(13.7, 11.2);
             p.drawPath(shackle);
         }},
        {u"bubble.left.and.bubble.right"_s,
         [](QPainter &p) {
             p.drawRoundedRect(QRectF(2.5, 3.5, 12, 9), 3, 3);
             polyline(p, {{5.5, 12.5}, {5, 15.5}, {8.5, 12.5}});
             // An open path: it leaves out the part where the first bubble is in front, since
             // unfilled outlines hide nothing behind them.
             QPainterPath second;
             second.moveTo(16.5, 8.5);
             second.lineTo(18.5, 8.5);
             second.quadTo(21.5, 8.5, 21.5, 11.5);
             second.lineTo(21.5, 14.5);
             second.quadTo(21.5, 17.5, 18.5, 17.5);
             second.lineTo(11.5, 17.5);
             second.quadTo(9.5, 17.5, 9, 15.5);
             p.drawPath(second);
             polyline(p, {{18.5, 17.5}, {19, 20.5}, {15.5, 17.5}});
         }},
        {u"chart.line.uptrend.xyaxis"_s,
         [](QPainter &p) {
             polyline(p, {{3.5, 3.5}, {3.5, 20.5}, {20.5, 20.5}});
             polyline(p, {{7, 15.5}, {11, 11}, {14, 13.5}, {19.5, 7}});
         }},
        {u"circle"_s, [](QPainter &p) { circle(p, 12, 12, 9); }},
        {u"circle.fill"_s,
         [](QPainter &p) {
             p.setBrush(p.pen().color());
             circle(p, 12, 12, 9);
         }},
        {u"circle.dashed"_s,
         [](QPainter &p) {
             QPen pen = p.pen();
             // Dash lengths count in pen widths, so at 1.9 a dash is about 3 units and a gap 3.6,
             // both growing with the weight. Round caps would lengthen each dash by a full pen
             // width and leave less than half the gap, hence the flat ones.
             pen.setDashPattern({1.6, 1.9});
             pen.setCapStyle(Qt::FlatCap);
             p.setPen(pen);
             circle(p, 12, 12, 9);
         }},
        {u"point.3.connected.trianglepath.dotted"_s,
         [](QPainter &p) {
             QPen pen = p.pen();
             // Only the links are dashed. This pen keeps its round caps, which stretch a dash from
             // 0.8 to 1.8 widths and narrow the gap from 1.6 to 0.6. The solid pen has to return
             // before the circles.
             QPen dashed = pen;
             dashed.setDashPattern({0.8, 1.6});
             p.setPen(dashed);
             line(p, 12, 7, 5.8, 16.5);
             line(p, 12, 7, 18.2, 16.5);
             line(p, 7, 18.5, 17, 18.5);
             p.setPen(pen);
             circle(p, 12, 4.8, 2.2);
             circle(p, 4.6, 18.5, 2.2);
             circle(p, 19.4, 18.5, 2.2);
         }},
        {u"plus"_s,
         [](QPainter &p) {
             line(p, 12, 5, 12, 19);
             line(p, 5, 12, 19, 12);
         }},
        {u"minus"_s, [](QPainter &p) { line(p, 5, 12, 19, 12); }},
        {u"gearshape"_s,
         [](QPainter &p) {
             circle(p, 12, 12, 3.2);
             circle(p, 12, 12, 7);
             for (int tooth = 0; tooth < 8; ++tooth) {
                 const qreal angle = qDegreesToRadians(tooth * 45.0);
                 // Eight teeth stand 45 degrees apart, from the rim at 7 out to 9.8; the first
                 // goes from (19, 12) to (21.8, 12).
                 line(p, 12 + 7 * qCos(angle), 12 + 7 * qSin(angle), 12 + 9.8 * qCos(angle), 12 + 9.8 * qSin(angle));
             }
         }},
        {u"scope"_s,
         [](QPainter &p) {
             circle(p, 12, 12, 8);
             line(p, 12, 1.5, 12, 6.5);
             line(p, 12, 17.5, 12, 22.5);
             line(p, 1.5, 12, 6.5, 12);
             line(p, 17.5, 12, 22.5, 12);
         }},
        {u"eye"_s,
         [](QPainter &p) {
             QPainterPath lids;
             lids.moveTo(2.5, 12);
             // A quadratic curve goes only halfway to its control point here: the upper lid peaks
             // at y = 7.25, not 2.5, still above the inner circle's top at 8.8.
             lids.quadTo(12, 2.5, 21.5, 12);
             lids.quadTo(12, 21.5, 2.5, 12);
             p.drawPath(lids);
             circle(p, 12, 12, 3.2);
         }},
        {u"lock"_s,
         [](QPainter &p) {
             p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
             QPainterPath shackle;
             shackle.moveTo(8, 11);
             shackle.lineTo(8, 8);
             // The arc starts at 180 degrees, the point (8, 8) the path has just reached, and
             // sweeps clockwise over the top to (16, 8), so no stray joining line appears. The
             // bag's handle works alike.
             shackle.arcTo(QRectF(8, 4, 8, 8), 180, -180);
             shackle.lineTo(16, 11);
             p.drawPath(shackle);
         }},
        {u"globe"_s,
         [](QPainter &p) {
             circle(p, 12, 12, 9);
             p.drawEllipse(QPointF(12, 12), 4, 9);
             line(p, 3, 12, 21, 12);
             line(p, 4.5, 7.5, 19.5, 7.5);
             line(p, 4.5, 16.5, 19.5, 16.5);
         }},
        {u"safari"_s,
         [](QPainter &p) {
             circle(p, 12, 12, 9);
             QPainterPath needle;
             needle.moveTo(16.5, 7.5);
             needle.lineTo(13.4, 13.4);
             needle.lineTo(7.5, 16.5);
             needle.lineTo(10.6, 10.6);
             needle.closeSubpath();
             p.drawPath(needle);
         }},
        {u"house"_s,
         [](QPainter &p) {
             polyline(p, {{3.5, 11.5}, {12, 4}, {20.5, 11.5}});
             // The walls start at y = 9.5, just below the roof line, which passes x = 6 near 9.3.
             polyline(p, {{6, 9.5}, {6, 20}, {18, 20}, {18, 9.5}});
             polyline(p, {{10, 20}, {10, 14.5}, {14, 14.5}, {14, 20}});
         }},
        {u"megaphone"_s,
         [](QPainter &p) {
             QPainterPath cone;
             cone.moveTo(4, 9.5);
             cone.lineTo(9, 9.5);
             cone.lineTo(18.5, 4.5);
             cone.lineTo(18.5, 19.5);
             cone.lineTo(9, 14.5);
             cone.lineTo(4, 14.5);
             cone.closeSubpath();
             p.drawPath(cone);
             line(p, 9, 9.5, 9, 14.5);
             polyline(p, {{6.5, 14.5}, {8, 19.5}, {10.5, 19.5}, {9.8, 15.2}});
         }},
        {u"bag"_s,
         [](QPainter &p) {
             p.drawRoundedRect(QRectF(4.5, 8, 15, 12.5), 2.5, 2.5);
             QPainterPath handle;
             handle.moveTo(8.5, 10.5);
             handle.lineTo(8.5, 7.5);
             handle.arcTo(QRectF(8.5, 4, 7, 7), 180, -180);
             handle.lineTo(15.5, 10.5);
             p.drawPath(handle);
         }},
        {u"sparkles"_s,
         [](QPainter &p) {
             const auto star = [&p](qreal cx, qreal cy, qreal r) {
                 QPainterPath path;
                 path.moveTo(cx, cy - r);
                 // With the centre as control point each side bows inwards, passing a quarter of r
                 // from the centre on both axes: for r = 7.5, this one goes through a point 1.875
                 // to the right of it and 1.875 above.
                 path.quadTo(cx, cy, cx + r, cy);
                 path.quadTo(cx, cy, cx, cy + r);
                 path.quadTo(cx, cy, cx - r, cy);
                 path.quadTo(cx, cy, cx, cy - r);
                 p.drawPath(path);
             };
             star(10, 13.5, 7.5);
             star(18.5, 5.5, 3);
             star(19, 18.5, 2.2);
         }},
        {u"bell"_s,
         [](QPainter &p) {
             QPainterPath body;
             body.moveTo(6, 17);
             body.lineTo(6, 11.5);
             body.cubicTo(6, 7.8, 8.6, 5.2, 12, 5.2);
             body.cubicTo(15.4, 5.2, 18, 7.8, 18, 11.5);
             body.lineTo(18, 17);
             p.drawPath(body);
             line(p, 4, 17, 20, 17);
             line(p, 12, 3.2, 12, 5.2);
             QPainterPath clapper;
             clapper.moveTo(10, 19.5);
             clapper.quadTo(12, 21.8, 14, 19.5);
             p.drawPath(clapper);
         }},
        {u"brain"_s,
         [](QPainter &p) {
             for (const qreal side : {-1.0, 1.0}) {
                 // Mirrors an offset about the middle line, so one outline serves both halves:
                 // x(7) is 5 on the left and 19 on the right.
                 const auto x = [side](qreal offset) { return 12 + side * offset; };
                 QPainterPath lobe;
                 lobe.moveTo(12, 5);
                 lobe.cubicTo(x(3.5), 3, x(8), 4.5, x(7), 9);
                 lobe.cubicTo(x(9.5), 10.5, x(9), 16, x(5.5), 16.5);
                 lobe.cubicTo(x(5), 20, x(1.5), 20.5, 12, 19);
                 p.drawPath(lobe);
                 QPainterPath fold;
                 fold.moveTo(x(7), 9);
                 fold.cubicTo(x(5), 9.5, x(3.5), 11, x(4), 13);
                 p.drawPath(fold);
             }
             line(p, 12, 5, 12, 19);
         }},
    };
    return table;
}

qreal strokeWidth(SymbolWeight weight)
{
    switch (weight) {
    case SymbolWeight::regular: return 1.9;
    case SymbolWeight::medium: return 2.2;
    case SymbolWeight::semibold: return 2.5;
    }
    // Reached only by a value the switch does not name, which gets the regular width.
    return 1.9;
}

} // namespace

bool Symbol::has(const QString &name)
{
    return symbols().contains(name);
}

int Symbol::boxSize(int pointSize)
{
    // The box is a little larger than the point size: 13 gives 14.95, rounded to 15.
    return qRound(pointSize * 1.15);
}

void Symbol::paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &color, SymbolWeight weight)
{
    const auto found = symbols().constFind(name);
    if (found == symbols().constEnd()) {
        // An unknown name is logged once, or each repaint would log it again. The return comes
        // before save, so the painter is left as it was.
        static QSet<QString> warned;
        if (!warned.contains(name)) {
            warned.insert(name);
            qCWarning(logApp, "Kivo Ads kit: no symbol named %s", qPrintable(name));
        }
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Moving before scaling keeps the box's corner itself unscaled. From here on lengths are grid
    // units, the pen's width included: in a box 15 wide the factor is 0.625 and a regular stroke
    // comes out about 1.2 wide.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(color, strokeWidth(weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    (*found)(painter);
    painter.restore();
}

SymbolView::SymbolView(const QString &name, int pointSize, SymbolWeight weight, QWidget *parent)
    : QWidget(parent), m_name(name), m_pointSize(pointSize), m_weight(weight)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

QSize SymbolView::sizeHint() const
{
    const int side = Symbol::boxSize(m_pointSize);
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int side = Symbol::boxSize(m_pointSize);
    // Centres the symbol when the widget is larger than its hint: at 20 by 24 with a side of 15
    // the box starts at (2.5, 4.5).
    const QRectF box(QPointF((width() - side) / 2.0, (height() - side) / 2.0), QSizeF(side, side));
    Symbol::paint(painter, box, m_name, palette().color(QPalette::WindowText), m_weight);
}

} // namespace kivo
