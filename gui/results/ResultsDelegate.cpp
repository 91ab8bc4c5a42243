/*
 * Paints the cells of the results grid and shows its tooltips. paint reads the row from
 * TResultLinesModel and picks colours with LookOf from selection, focus, row kind and stripe. It
 * then hands file rows to PaintFileCell and group rows to PaintGroupCell. helpEvent uses the same
 * FileTextRect and GroupTextRect as painting, so a hint offers the whole text exactly when the
 * painted text was cut off. Per-row facts come from the roles in ResultRoles, and view-wide state
 * (focus, edges, search) comes from FView.
 */
#include "results/ResultsDelegate.h"

#include <algorithm>

#include <QHelpEvent>
#include <QPainter>
#include <QStringList>
#include <QToolTip>

#include "results/ResultColors.h"
#include "results/ResultLinesModel.h"
#include "results/ResultRoles.h"
#include "results/ResultsView.h"

namespace quorvane {
namespace {

// For example, level 2 starts 28 pixels right of the row's left edge.
constexpr int kGroupIndent = 14; // per grouping level
constexpr int kIconLeft = 5;
constexpr int kIconTop = 1;
constexpr int kNameTextLeft = 25;
constexpr int kNameTextTop = 2;

bool IsGroupOfNames(const QModelIndex& index) {
    // Only group rows grouped by rcName get the file icon and the name layout.
    return index.siblingAtColumn(0).data(GroupColumnRole).toInt() == rcName;
}

// The Path cell of a file row that is a hard link of another row of its group: the one cell of a
// file row that every group order shows.
bool ShowsLinkMark(const QModelIndex& index) {
    return index.column() == rcPath && index.data(HardLinkRole).toBool();
}

// The room the link mark takes after the text of a Path cell.
constexpr int kLinkMarkRoom = TResultsDelegate::kGlyphSize + 2;

} // namespace

TResultsDelegate::TResultsDelegate(const TResultsView& view)
    : QStyledItemDelegate(nullptr), FView(view) {}

QSize TResultsDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QString text = index.data().toString();
    const int mark = ShowsLinkMark(index) ? kLinkMarkRoom : 0;
    // For text 100 pixels wide: 100 + 6 = 106, or 124 with a link mark; the height is always 20.
    return {option.fontMetrics.horizontalAdvance(text) + 2 * kTextPadding + mark, kRowHeight};
}

void TResultsDelegate::DrawCheckGlyph(QPainter* painter, const QPoint& topLeft, bool ticked) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The 1-pixel pen on half-pixel edges draws sharp lines. With topLeft (0,0) the box spans 1.5
    // to 14.5 in both directions.
    const QRectF box(topLeft.x() + 1.5, topLeft.y() + 1.5, kGlyphSize - 3, kGlyphSize - 3);
    painter->setPen(QPen(QColor(28, 62, 120), 1));
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(box, 2, 2);
    if (ticked) {
        QPen tick(QColor(20, 110, 40), 2.2);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter->setPen(tick);
        const QPointF points[] = {{box.left() + 2.5, box.center().y() + 0.2},
                                  {box.left() + 5.3, box.bottom() - 2.8},
                                  {box.right() - 2.3, box.top() + 2.8}};
        painter->drawPolyline(points, 3);
    }
    painter->restore();
}

void TResultsDelegate::DrawLinkGlyph(QPainter* painter, const QPoint& topLeft,
                                     const QColor& color) {
    // Two chain links, crossed, on a diagonal.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Drawing around the glyph centre lets the -45 degree turn keep both links inside the 16-pixel
    // square. They span x -7.5 to 7.5 and overlap between -2 and 2.
    painter->translate(topLeft.x() + kGlyphSize / 2.0, topLeft.y() + kGlyphSize / 2.0);
    painter->rotate(-45);
    painter->setPen(QPen(color, 1.6));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(-7.5, -2.6, 9.5, 5.2), 2.6, 2.6);
    painter->drawRoundedRect(QRectF(-2.0, -2.6, 9.5, 5.2), 2.6, 2.6);
    painter->restore();
}

TResultsDelegate::TCellLook TResultsDelegate::LookOf(const QStyleOptionViewItem& option,
                                                     const QModelIndex& index,
                                                     const TResultItem& item) const {
    const QColor text = option.palette.color(QPalette::Text);
    // Selection wins over every other look; only a selection in a focused view changes the text
    // colour.
    if (option.state & QStyle::State_Selected) {
        if (FView.hasFocus())
            return {TResultColors::Selected(), TResultColors::SelectedText()};
        return {TResultColors::SelectedUnfocused(), text};
    }
    if (item.Kind == TResultItem::ikGroup)
        return {TResultColors::GroupRow(), text};
    // Stripes show only when groups are not drawn separated.
    if (!FView.SeparateGroups() && index.data(StripeRole).toBool())
        return {TResultColors::StripedRow(), text};
    return {TResultColors::DataRow(), TResultColors::Text()};
}

void TResultsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const auto* lines = qobject_cast<const TResultLinesModel*>(index.model());
    // Cells of any other model are not painted at all, not even their background.
    if (!lines)
        return;
    const TResultItem item = lines->Item(index);
    const TCellLook look = LookOf(option, index, item);
    // PaintFileCell and PaintGroupCell change the clip and pen; restore undoes that for the next
    // cell.
    painter->save();
    painter->fillRect(option.rect, look.Background);
    if (item.Kind == TResultItem::ikGroup)
        PaintGroupCell(painter, option, index, item, look);
    else
        PaintFileCell(painter, option, index, item, look);
    painter->restore();
}

QRect TResultsDelegate::FileTextRect(const QRect& cell, const QModelIndex& index) const {
    const int mark = ShowsLinkMark(index) ? kLinkMarkRoom : 0;
    // A 100-pixel cell leaves 94 pixels for text, or 76 when a link mark follows.
    return cell.adjusted(kTextPadding, 0, -kTextPadding - mark, 0);
}

void TResultsDelegate::PaintFileCell(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index, const TResultItem& item,
                                     const TCellLook& look) const {
    const QRect& cell = option.rect;
    if (index.column() == rcChecked) {
        const int check = index.data(CheckRole).toInt();
        if (check < 0)
            return; // this row cannot be checked: no box
        // Centred in the cell: a cell at left 0 and 40 wide puts the box at x = (0 + 0 + 40 - 16)
        // / 2 = 12.
        const QPoint topLeft((cell.left() + cell.left() + cell.width() - kGlyphSize) / 2,
                             (cell.top() + cell.top() + cell.height() - kGlyphSize) / 2);
        DrawCheckGlyph(painter, topLeft, check > 0);
        return;
    }
    const QString text = index.data().toString();
    const QRect textRect = FileTextRect(cell, index);
    const auto alignment = static_cast<Qt::Alignment>(index.data(Qt::TextAlignmentRole).toInt());
    const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width());
    if (ShowsLinkMark(index)) {
        // Right after the text, so that it stays near the folder in a wide column.
        const int textEnd = textRect.left() +
                            std::min(option.fontMetrics.horizontalAdvance(shown), textRect.width());
        DrawLinkGlyph(painter, QPoint(textEnd + 2, cell.top() + (cell.height() - kGlyphSize) / 2),
                      look.Text);
    }
    // Search matches are marked only in the Name column.
    const int matched = index.column() == rcName ? FView.SearchMatchLength(item) : 0;
    if (matched > 0) {
        const int width = option.fontMetrics.horizontalAdvance(shown.left(matched));
        const QRect highlight(textRect.left(), cell.top() + 1, width, cell.height() - 2);
        painter->fillRect(highlight, TResultColors::SearchMatch());
        // The text is drawn twice. First the whole string is drawn in the row colour. Then,
        // clipped to the highlight, it is drawn again in the normal text colour, so only the
        // matched characters change colour.
        painter->setPen(look.Text);
        painter->drawText(textRect, int(alignment), shown);
        painter->setClipRect(highlight, Qt::IntersectClip);
        painter->setPen(TResultColors::Text());
        painter->drawText(textRect, int(alignment), shown);
        return;
    }
    painter->setPen(look.Text);
    painter->drawText(textRect, int(alignment), shown);
}

QRect TResultsDelegate::GroupTextRect(const QRect& cell, const QModelIndex& index) const {
    const int level = index.siblingAtColumn(0).data(GroupLevelRole).toInt();
    // The left edge comes from the view rather than from the cell, so every cell of a group row
    // gets the same rectangle and the pieces of text line up.
    const int left = FView.RowLeft() + level * kGroupIndent;
    return QRect(left, cell.top(), FView.RowRight() - left, cell.height());
}

void TResultsDelegate::PaintGroupCell(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index, const TResultItem& item,
                                      const TCellLook& look) const {
    const QModelIndex first = index.siblingAtColumn(0);
    const QString text = first.data().toString();
    const QRect row = GroupTextRect(option.rect, index);
    // Each cell draws only its own slice of the row-wide text.
    painter->setClipRect(option.rect, Qt::IntersectClip);
    painter->setPen(look.Text);
    if (!IsGroupOfNames(index)) {
        // Other groups show their text 5 pixels in, vertically centred, without an icon.
        const QRect textRect = row.adjusted(kIconLeft, 0, 0, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
        return;
    }
    const QIcon icon = qvariant_cast<QIcon>(first.data(Qt::DecorationRole));
    icon.paint(painter,
               QRect(row.left() + kIconLeft, row.top() + kIconTop, kGlyphSize, kGlyphSize));
    // Name groups show the icon at 5,1 and the text 25 pixels in and 2 down, aligned to the top.
    const QRect textRect = row.adjusted(kNameTextLeft, kNameTextTop, 0, 0);
    const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width());
    const int matched = FView.SearchMatchLength(item);
    if (matched > 0) {
        // The highlight is one font height tall from the text top, matching the top-aligned text.
        const QRect highlight(textRect.left(), textRect.top(),
                              option.fontMetrics.horizontalAdvance(shown.left(matched)),
                              option.fontMetrics.height());
        painter->fillRect(highlight, TResultColors::SearchMatch());
    }
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop, shown);
}

bool TResultsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Only tooltip events on a valid cell are handled here; all others go to the base class.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const auto* lines = qobject_cast<const TResultLinesModel*>(index.model());
    if (!lines)
        return false;
    const bool group = lines->Item(index).Kind == TResultItem::ikGroup;
    const QString text =
        group ? index.siblingAtColumn(0).data().toString() : index.data().toString();
    QRect textRect = group ? GroupTextRect(option.rect, index) : FileTextRect(option.rect, index);
    // The same offsets that PaintGroupCell uses for group text.
    if (group)
        textRect.adjust(IsGroupOfNames(index) ? kNameTextLeft : kIconLeft, 0, 0, 0);
    // The whole text when it is cut off, and what a mark in the cell means.
    QStringList hint;
    if (!text.isEmpty() && option.fontMetrics.horizontalAdvance(text) > textRect.width())
        hint.append(text);
    if (!group && !index.data(Qt::ToolTipRole).toString().isEmpty())
        hint.append(index.data(Qt::ToolTipRole).toString());
    if (hint.isEmpty()) {
        // Returning true with the tooltip hidden keeps the base class from showing the cell's own
        // tooltip.
        QToolTip::hideText();
        return true;
    }
    // Passing the cell rectangle hides the tooltip once the mouse leaves the cell.
    QToolTip::showText(event->globalPos(), hint.join(u'\n'), view, option.rect);
    return true;
}

} // namespace quorvane
