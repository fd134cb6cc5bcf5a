#pragma once

#include <QColor>
#include <QWidget>

namespace vantry::gui {

// A small lamp with its caption: out, or lit in one of two colours.
class IndicatorLamp : public QWidget {
    Q_OBJECT
public:
    enum class Look { Off, Lit, Ready };

    explicit IndicatorLamp(const QString& caption, QColor litColour, QWidget* parent = nullptr);

    void SetLook(Look look);
    void SetLit(bool lit) { SetLook(lit ? Look::Lit : Look::Off); }
    Look CurrentLook() const { return look_; }
    bool IsLit() const { return look_ != Look::Off; }
    const QString& Caption() const { return caption_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    QColor litColour_;
    Look look_ = Look::Off;
};

} // namespace vantry::gui
