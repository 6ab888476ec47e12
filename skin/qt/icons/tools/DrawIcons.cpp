// Draws the skin's icons as 32 × 32 PNG files into the folder given as argument. The icons are simple
// figures made for this project; run it again after changing a figure:
//   pqv_draw_icons skin/qt/icons
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The palette shared by the figures: changing a colour here recolours each icon that uses it on
// the next run.
const QColor ink(45, 55, 72);
const QColor blue(41, 98, 181);
const QColor lightBlue(120, 170, 230);
const QColor green(46, 139, 87);
const QColor red(196, 48, 43);
const QColor amber(222, 158, 38);
const QColor paper(250, 250, 246);
const QColor grey(120, 128, 138);

// Round caps reach half the width past the end points: a line of width 4 ending at x = 30 touches
// the icon's edge at 32. Keep that margin when moving a figure.
QPen pen(const QColor& color, double width = 2.0) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Leaves the paper brush and the ink pen set on the painter, so a figure drawn afterwards has to
// choose its own.
void sheet(QPainter& p, QRectF r) {
    p.setPen(pen(ink, 1.5));
    p.setBrush(paper);
    p.drawRoundedRect(r, 2, 2);
}

void lines(QPainter& p, double left, double top, double right, int count, double step = 4.5) {
    p.setPen(pen(grey, 1.5));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * step), QPointF(right, top + i * step));
}

// The point is the top left corner of the mark's box, not its centre. At (15, 15) with size 14 the
// stroke goes through (15, 22), (20.32, 27.32) and (29, 15).
void check(QPainter& p, QPointF at, double size, const QColor& color) {
    p.setPen(pen(color, 3.0));
    // drawPath fills an open path too, so without this the brush left by sheet would paint the
    // inside of the angle.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(at + QPointF(0, size * 0.5));
    path.lineTo(at + QPointF(size * 0.38, size * 0.88));
    path.lineTo(at + QPointF(size, 0));
    p.drawPath(path);
}

// Takes the centre and half the side: (16, 16) with 9 spans 7 to 25 in both directions, plus the
// round caps.
void cross(QPainter& p, QPointF centre, double half, const QColor& color, double width = 3.0) {
    p.setPen(pen(color, width));
    p.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    p.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

void lens(QPainter& p, QPointF centre, double radius) {
    p.setPen(pen(ink, 2.5));
    p.setBrush(QColor(220, 235, 250));
    p.drawEllipse(centre, radius, radius);
    p.setPen(pen(ink, 4.0));
    // 0.72 of the radius along both axes is just outside the rim at 45 degrees (0.707 would be on
    // it). For radius 8 at (13, 13) the handle runs from 18.76 to 25.96 on both axes.
    const QPointF handle = centre + QPointF(radius * 0.72, radius * 0.72);
    p.drawLine(handle, handle + QPointF(radius * 0.9, radius * 0.9));
}

// x is the left edge whichever way the triangle points; it is 9 wide and spans y = 8 to 24, the
// same height as bar, so the two line up.
void triangle(QPainter& p, bool left, double x, const QColor& color) {
    QPainterPath path;
    if (left) {
        path.moveTo(x + 9, 8);
        path.lineTo(x, 16);
        path.lineTo(x + 9, 24);
    } else {
        path.moveTo(x, 8);
        path.lineTo(x + 9, 16);
        path.lineTo(x, 24);
    }
    // Closes the outline, which would otherwise lack its third side.
    path.closeSubpath();
    p.setPen(pen(color.darker(130), 1.2));
    p.setBrush(color);
    p.drawPath(path);
}

void bar(QPainter& p, double x, const QColor& color) {
    p.setPen(pen(color.darker(130), 1.2));
    p.setBrush(color);
    p.drawRect(QRectF(x, 8, 3, 16));
}

// A written sheet with an arrow beside it, going into it (down) or out of it (up).
void sheetWithArrow(QPainter& p, const QColor& color, bool up) {
    sheet(p, QRectF(4, 3, 18, 24));
    lines(p, 8, 9, 18, 3);
    // The barbs start 5 behind the tip in either direction: down has its tip at 27 and barbs at
    // 22, up has 12 and 17. The shaft runs from the other end, so both arrows cover the same
    // stretch.
    const double tip = up ? 12 : 27;
    const double barbs = up ? 17 : 22;
    p.setPen(pen(color, 3.0));
    p.drawLine(QPointF(25, up ? 27 : 12), QPointF(25, tip));
    p.drawLine(QPointF(20, barbs), QPointF(25, tip));
    p.drawLine(QPointF(30, barbs), QPointF(25, tip));
}

using Figure = std::function<void(QPainter&)>;

// Pairs each icon's file name, without ".png", with the function that draws it in a 32 × 32 space.
// A function may leave the painter moved, rotated or with any pen, because main gives each one a
// new painter. Adding an icon means adding an entry here.
std::vector<std::pair<const char*, Figure>> figures() {
    return {
        { "filter",
          [](QPainter& p) {
              QPainterPath funnel;
              funnel.moveTo(4, 5);
              funnel.lineTo(28, 5);
              funnel.lineTo(18.5, 16);
              // The right side of the spout is 3 longer than the left, which gives the slanted cut
              // at the bottom.
              funnel.lineTo(18.5, 27);
              funnel.lineTo(13.5, 24);
              funnel.lineTo(13.5, 16);
              funnel.closeSubpath();
              p.setPen(pen(ink, 1.5));
              p.setBrush(lightBlue);
              p.drawPath(funnel);
              p.setPen(pen(blue, 1.5));
              p.drawLine(QPointF(8, 8), QPointF(24, 8));
          } },
        { "survey-close",
          [](QPainter& p) {
              sheet(p, QRectF(5, 3, 18, 24));
              lines(p, 9, 9, 19, 3);
              check(p, QPointF(15, 15), 14, green);
          } },
        { "survey-reopen",
          [](QPainter& p) {
              sheet(p, QRectF(5, 3, 18, 24));
              lines(p, 9, 9, 19, 3);
              p.setPen(pen(blue, 3.0));
              p.setBrush(Qt::NoBrush);
              QPainterPath arrow;
              arrow.moveTo(28, 24);
              // arcTo first draws a line from (28, 24) to the arc's start at (28, 21.5). Positive
              // angles run counter-clockwise, so the arc goes over the top and the left to the
              // bottom, leaving the lower right quarter open.
              arrow.arcTo(QRectF(15, 15, 13, 13), 0, 270);
              p.drawPath(arrow);
              QPainterPath head;
              head.moveTo(17.5, 13);
              head.lineTo(24, 15.5);
              head.lineTo(18.5, 20);
              head.closeSubpath();
              p.setBrush(blue);
              p.setPen(pen(blue, 1.0));
              p.drawPath(head);
          } },
        { "erase",
          [](QPainter& p) {
              // With the origin at the icon's centre, the rubber is described lying flat, from -11
              // to 2 and from 2 to 11, and the rotation tilts it as a whole.
              p.translate(16, 16);
              p.rotate(-40);
              p.setPen(pen(ink, 1.5));
              p.setBrush(QColor(236, 120, 140));
              p.drawRoundedRect(QRectF(-11, -6, 13, 12), 2, 2);
              p.setBrush(QColor(235, 235, 240));
              p.drawRoundedRect(QRectF(2, -6, 9, 12), 2, 2);
              // The line under the rubber is in icon coordinates again; without this it would be
              // shifted and tilted too.
              p.resetTransform();
              p.setPen(pen(grey, 1.5));
              p.drawLine(QPointF(4, 28), QPointF(28, 28));
          } },
        { "print",
          [](QPainter& p) {
              sheet(p, QRectF(9, 3, 14, 9));
              p.setPen(pen(ink, 1.5));
              p.setBrush(QColor(200, 206, 214));
              // The order makes the picture: the body covers the foot of the upper sheet, and the
              // lower sheet is then drawn over the body.
              p.drawRoundedRect(QRectF(3, 11, 26, 12), 3, 3);
              sheet(p, QRectF(9, 19, 14, 10));
              // A step of 3 puts the two lines at y = 23 and 26, inside the lower sheet, which
              // ends at 29.
              lines(p, 12, 23, 20, 2, 3);
              p.setBrush(green);
              p.setPen(Qt::NoPen);
              p.drawEllipse(QPointF(25, 15), 1.5, 1.5);
          } },
        { "help",
          [](QPainter& p) {
              p.setPen(pen(blue.darker(120), 1.5));
              p.setBrush(blue);
              p.drawEllipse(QRectF(3, 3, 26, 26));
              QFont font(QStringLiteral("DejaVu Sans"));
              font.setBold(true);
              // A size in pixels keeps the sign the same whatever the screen's resolution. The
              // font itself comes from the system, and Qt takes another when this one is not
              // installed.
              font.setPixelSize(20);
              p.setFont(font);
              p.setPen(Qt::white);
              p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
          } },
        { "exit",
          [](QPainter& p) {
              p.setPen(pen(ink, 1.5));
              p.setBrush(QColor(160, 110, 70));
              p.drawRect(QRectF(5, 3, 14, 26));
              p.setBrush(amber);
              p.setPen(Qt::NoPen);
              p.drawEllipse(QPointF(16, 17), 1.5, 1.5);
              // The arrow comes after the door, so it stays visible where it crosses the door's
              // edge at x = 19.
              p.setPen(pen(red, 3.0));
              p.drawLine(QPointF(17, 16), QPointF(28, 16));
              p.drawLine(QPointF(24, 11.5), QPointF(28.5, 16));
              p.drawLine(QPointF(24, 20.5), QPointF(28.5, 16));
          } },
        { "edit",
          [](QPainter& p) {
              sheet(p, QRectF(4, 4, 17, 23));
              lines(p, 8, 10, 17, 3);
              // The pencil is described upright with its point downwards; a turn of 45 degrees
              // clockwise brings the point from (0, 11) to about (12.2, 24.8), on the sheet.
              p.translate(20, 17);
              p.rotate(45);
              p.setPen(pen(ink, 1.2));
              p.setBrush(amber);
              p.drawRect(QRectF(-3, -12, 6, 18));
              p.setBrush(QColor(240, 200, 160));
              QPainterPath tip;
              tip.moveTo(-3, 6);
              tip.lineTo(3, 6);
              tip.lineTo(0, 11);
              tip.closeSubpath();
              p.drawPath(tip);
          } },
        { "search",
          [](QPainter& p) {
              sheet(p, QRectF(3, 3, 17, 23));
              lines(p, 7, 9, 16, 3);
              lens(p, QPointF(19, 18), 6);
          } },
        { "refresh",
          [](QPainter& p) {
              p.setPen(pen(green, 3.5));
              p.setBrush(Qt::NoBrush);
              QPainterPath arc;
              // Moves to the arc's start without drawing; arcTo alone would add a line from the
              // origin. The arc starts at 60 degrees, near (21.5, 6.5), where the arrow head
              // covers its end, and its sweep of 280 leaves a gap of 80 on the right.
              arc.arcMoveTo(QRectF(5, 5, 22, 22), 60);
              arc.arcTo(QRectF(5, 5, 22, 22), 60, 280);
              p.drawPath(arc);
              QPainterPath head;
              head.moveTo(17, 2);
              head.lineTo(25, 7.5);
              head.lineTo(17, 12);
              head.closeSubpath();
              p.setBrush(green);
              p.setPen(pen(green, 1.0));
              p.drawPath(head);
          } },
        { "confirm",
          [](QPainter& p) {
              check(p, QPointF(5, 7), 22, green);
          } },
        { "cancel",
          [](QPainter& p) {
              cross(p, QPointF(16, 16), 9, red, 4.0);
          } },
        { "insert",
          [](QPainter& p) {
              sheet(p, QRectF(4, 3, 18, 24));
              p.setPen(pen(green, 4.0));
              // A plus centred on (23, 22) with arms of 7. The delete icon uses the same
              // horizontal bar at the same place, so the two read as a pair.
              p.drawLine(QPointF(23, 15), QPointF(23, 29));
              p.drawLine(QPointF(16, 22), QPointF(30, 22));
          } },
        { "delete",
          [](QPainter& p) {
              sheet(p, QRectF(4, 3, 18, 24));
              p.setPen(pen(red, 4.0));
              p.drawLine(QPointF(16, 22), QPointF(30, 22));
          } },
        { "lookup",
          [](QPainter& p) {
              lens(p, QPointF(13, 13), 8);
          } },
        { "options-save",
          [](QPainter& p) {
              sheetWithArrow(p, blue, false);
          } },
        { "options-load",
          [](QPainter& p) {
              sheetWithArrow(p, green, true);
          } },
        { "export",
          [](QPainter& p) {
              // A spreadsheet with an arrow going out of it.
              sheet(p, QRectF(3, 3, 18, 24));
              p.setPen(pen(green, 1.2));
              for (double y : { 9.0, 14.0, 19.0 })
                  p.drawLine(QPointF(6, y), QPointF(18, y));
              // One upright line crossing the three rows makes the sheet read as a table.
              p.drawLine(QPointF(10.5, 6), QPointF(10.5, 24));
              p.setPen(pen(blue, 3.0));
              p.drawLine(QPointF(15, 22), QPointF(28, 22));
              p.drawLine(QPointF(23.5, 17.5), QPointF(28, 22));
              p.drawLine(QPointF(23.5, 26.5), QPointF(28, 22));
          } },
        { "nav-first",
          [](QPainter& p) {
              // Bar and triangle span 7 to 21 with a gap of 2; nav-last spans 11 to 25, its mirror
              // image about x = 16. nav-prior and nav-next mirror each other in the same way, so
              // move them together.
              bar(p, 7, blue);
              triangle(p, true, 12, blue);
          } },
        { "nav-prior",
          [](QPainter& p) {
              triangle(p, true, 11, blue);
          } },
        { "nav-next",
          [](QPainter& p) {
              triangle(p, false, 12, blue);
          } },
        { "nav-last",
          [](QPainter& p) {
              triangle(p, false, 11, blue);
              bar(p, 22, blue);
          } },
        { "nav-insert",
          [](QPainter& p) {
              p.setPen(pen(blue, 3.5));
              // Arms of 8 around the centre; nav-delete is the same figure without this upright
              // stroke.
              p.drawLine(QPointF(16, 8), QPointF(16, 24));
              p.drawLine(QPointF(8, 16), QPointF(24, 16));
          } },
        { "nav-delete",
          [](QPainter& p) {
              p.setPen(pen(blue, 3.5));
              p.drawLine(QPointF(8, 16), QPointF(24, 16));
          } },
        { "nav-edit",
          [](QPainter& p) {
              p.translate(16, 16);
              p.rotate(45);
              p.setPen(pen(blue.darker(130), 1.2));
              p.setBrush(blue);
              // The body ends at 4 and the point begins at 5, which leaves a thin gap between
              // them. The whole pencil runs from -10 to 10, so it turns about its middle.
              p.drawRect(QRectF(-2.5, -10, 5, 14));
              QPainterPath tip;
              tip.moveTo(-2.5, 5);
              tip.lineTo(2.5, 5);
              tip.lineTo(0, 10);
              tip.closeSubpath();
              p.drawPath(tip);
          } },
        { "nav-post",
          [](QPainter& p) {
              check(p, QPointF(8, 10), 16, blue);
          } },
        { "nav-cancel",
          [](QPainter& p) {
              cross(p, QPointF(16, 16), 7, blue);
          } },
        { "nav-refresh",
          [](QPainter& p) {
              p.setPen(pen(blue, 3.0));
              p.setBrush(Qt::NoBrush);
              QPainterPath arc;
              arc.arcMoveTo(QRectF(8, 8, 16, 16), 60);
              arc.arcTo(QRectF(8, 8, 16, 16), 60, 280);
              p.drawPath(arc);
              QPainterPath head;
              head.moveTo(17, 5);
              head.lineTo(23, 9.5);
              head.lineTo(17, 13);
              head.closeSubpath();
              p.setBrush(blue);
              // The arc's pen is still set, so the head is drawn 1.5 larger all round, with
              // rounded corners.
              p.drawPath(head);
          } },
        { "open-screen",
          [](QPainter& p) {
              p.setPen(pen(ink, 1.5));
              p.setBrush(QColor(200, 206, 214));
              p.drawRoundedRect(QRectF(3, 4, 26, 22), 2, 2);
              p.setBrush(blue);
              // Square corners painted over the top of the rounded frame make the title bar.
              p.drawRect(QRectF(3, 4, 26, 5));
              p.setBrush(paper);
              p.drawRect(QRectF(6, 12, 20, 11));
              check(p, QPointF(10, 13), 9, green);
              QPainterPath star;
              // Ten points, 36 degrees apart, alternate between the outer radius 5 and the inner
              // 2.2. The first is straight up at (24, 17), the second near (25.3, 20.2); y grows
              // downwards, so -90 degrees is the top.
              for (int i = 0; i < 10; ++i) {
                  const double radius = i % 2 ? 2.2 : 5.0;
                  const double angle = -M_PI / 2 + i * M_PI / 5;
                  const QPointF point(24 + radius * std::cos(angle), 22 + radius * std::sin(angle));
                  if (i == 0)
                      star.moveTo(point);
                  else
                      star.lineTo(point);
              }
              star.closeSubpath();
              p.setPen(pen(amber.darker(140), 1.0));
              p.setBrush(amber);
              p.drawPath(star);
          } },
    };
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before the figures are drawn, since the help icon draws text and fonts need it.
    QGuiApplication app(argc, argv);
    // Exit codes: 2 for wrong arguments, 1 when an icon cannot be written, 0 when all were.
    if (argc != 2) {
        std::fprintf(stderr, "uso: pqv_draw_icons PASTA\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    for (const auto& [name, draw] : figures()) {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before drawing; what a figure
        // leaves uncovered stays transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Many coordinates are fractions, such as 18.5, and slanted edges would look jagged at
        // this size.
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        // Drawing has to be finished before the image is saved.
        painter.end();
        const QString file = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        // The folder is not created, so a missing one fails here at the first icon. A later
        // failure also stops the run, and the icons written before it stay.
        if (!image.save(file)) {
            std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
