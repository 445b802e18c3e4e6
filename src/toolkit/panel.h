#pragma once
// A panel: a clipping child area with a picture, holding elements in its own coordinates.
#include <QPixmap>
#include <QWidget>

namespace toolkit {

class Panel : public QWidget
{
    Q_OBJECT
public:
    Panel(QWidget *parent, const QRect &rect, const QPixmap &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

} // namespace toolkit
