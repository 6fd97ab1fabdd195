#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/widgets/TextMeasure.h"
#include "text/DSStyleString.h"
#include "ui/text/DSURLLabelDelegate.h"

class DSURLViewDelegate;

// Shows a message text with its links tappable. The segments of the text (see
// LinkSplitter) flow in order like running text over lines frameWidth wide: each becomes
// one label, or two when it is broken at the end of a line. Links are DSURLLabels: a
// touched link turns red with all its pieces, turns blue again when the touch ends, and
// then the delegate hears urlWasClicked with the whole link text. After a layout the
// view's height is the bottom of its last label.
//
// Everything is measured in the system font at 14 points with character wrap, through
// a platform::TextMeasure, in whole points. Use: set delegate, frameOriginX/Y,
// frameWidth and sourceText, call layoutURLViewWithElements(splitStringByUrl(text)) once,
// then read geometry(). A second layout appends to the labels already there.
class DSURLView : public QWidget, public DSURLLabelDelegate {
    Q_OBJECT
public:
    static constexpr qreal kFontSize = 14;
    static constexpr qreal kMaxHeight = 10000;  // the measuring box's height

    explicit DSURLView(QWidget* parent = nullptr);
    explicit DSURLView(const QRect& frame, QWidget* parent = nullptr);

    // The measurer (not owned); nullptr: platform::TextMeasure::shared(). Set it before
    // the layout.
    void setTextMeasure(const platform::TextMeasure* measure);

    // Not owned; the owner clears it before the delegate goes.
    DSURLViewDelegate* delegate() const { return delegate_; }
    void setDelegate(DSURLViewDelegate* delegate) { delegate_ = delegate; }

    qreal frameOriginX() const { return frameOriginX_; }
    void setFrameOriginX(qreal x) { frameOriginX_ = x; }
    qreal frameOriginY() const { return frameOriginY_; }
    void setFrameOriginY(qreal y) { frameOriginY_ = y; }
    // The width of the text column: the wrapping width of every measurement and the
    // width of the final frame (0: no wrapping).
    qreal frameWidth() const { return frameWidth_; }
    void setFrameWidth(qreal width) { frameWidth_ = width; }

    // The whole text; a text without links is shown from here, in one label.
    const QString& sourceText() const { return sourceText_; }
    void setSourceText(const QString& text) { sourceText_ = text; }

    // Verdict of the last fitting split that kept its source whole: false when it fitted
    // on the current line, true when not even its first character did.
    bool needNewLine() const { return needNewLine_; }

    // The labels this view made, in layout order: LineBreakLabels for plain pieces,
    // DSURLLabels for link pieces.
    const QList<QWidget*>& subviews() const { return subviews_; }

    // Builds the labels of the segments and sets the final frame. An empty list does
    // nothing. Without any link, one label at (0, 0) shows sourceText, sized to the joined
    // segments. Otherwise each segment goes after the end of the last label's last line:
    // whole when it fits there, split when a prefix fits (the first piece fills the line
    // and is one line tall, the rest starts the next line), or whole on the next line
    // when not even one character fits.
    void layoutURLViewWithElements(const QList<DSStyleString>& elements);

    // The width of the widest line and the total height of string wrapped at frameWidth.
    QSizeF sizeForString(const QString& string) const;

    // The line height: the height of " ". fontSize is not used (the font is fixed).
    qreal getHeightWithFontSize(qreal fontSize) const;

    // Where the last wrapped line of string begins (0 for a text of one line).
    qsizetype findStartIndexOfLastLineText(const QString& string) const;

    // Fits source into width on the current line: [source] when it fits whole (width
    // inclusive; needNewLine becomes false); [prefix, rest] with the longest prefix that
    // is one line tall and narrower than width (needNewLine unchanged); [source] when no
    // prefix fits (needNewLine becomes true); [] for an empty source. A surrogate pair
    // is never split.
    QStringList splitStringBylimitWidth(qreal width, const QString& source);

    // Sets the frame to (frameOriginX, frameOriginY, frameWidth, bottom of the last label).
    // Without labels it does nothing.
    void setFrame();

    // Colours every link piece whose urlString equals urlString.
    void setUrlLabelTextColorWithUrlString(const QString& urlString, const QColor& color);

    void urlTouchesBegan(DSURLLabel* label) override;      // the link turns red
    void urlTouchesEnd(DSURLLabel* label) override;        // blue again, then urlWasClicked
    void urlTouchesCancelled(DSURLLabel* label) override;  // blue again, nothing clicked

    // The cutting of a message into segments (LinkSplitter's).
    QList<DSStyleString> splitStringByUrl(const QString& text) const;
    QList<DSStyleString> splitArrayByNumber(const QList<DSStyleString>& segments) const;
    QList<DSStyleString> splitStringByNumber(const QString& string) const;

private:
    const platform::TextMeasure& measure() const;
    void placeAfterLastLabel(const DSStyleString& element, qreal lineHeight);
    void addLabel(const QString& text, const DSStyleString& element, const QRectF& frame,
                  int numberOfLines);

    const platform::TextMeasure* measure_ = nullptr;
    DSURLViewDelegate* delegate_ = nullptr;
    qreal frameOriginX_ = 0;
    qreal frameOriginY_ = 0;
    qreal frameWidth_ = 0;
    QString sourceText_;
    bool needNewLine_ = false;
    QList<QWidget*> subviews_;
};
