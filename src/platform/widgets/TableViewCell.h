#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace platform {

// One row's widget in a TableView. Subclasses lay out their own children; the simple
// textLabel() serves plain lists. Cells with a reuse identifier are kept by the table
// when their row scrolls away and handed out again by dequeueReusableCellWithIdentifier().
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class SelectionStyle { None = 0, Blue = 1, Gray = 2 };

    explicit TableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    QString reuseIdentifier() const { return reuseIdentifier_; }
    // For cells built from a layout file, which cannot pass it to the constructor.
    void setReuseIdentifier(const QString& identifier) { reuseIdentifier_ = identifier; }

    // A label filling the cell (with a margin), made on first use.
    QLabel* textLabel();

    // How a selected cell is highlighted; None draws no highlight.
    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle style);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);

    // Called before the table hands the cell out again; the default clears the selection.
    // Overrides should call it.
    virtual void prepareForReuse();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TableView;

    QString reuseIdentifier_;
    QLabel* textLabel_ = nullptr;
    SelectionStyle selectionStyle_ = SelectionStyle::Blue;
    bool selected_ = false;
    bool separatorVisible_ = true;  // set by the table
    bool inReusePool_ = false;      // kept by the table
};

}  // namespace platform
