// montavio-drag-source: a file manager's window for the program tests, from which files are
// dragged into the program as from any other program on the desktop (XDND through the X server).
//   montavio-drag-source X,Y FILE...
// Shows a small window at X,Y listing the files; a press on it and a move start a drag of all
// of them as a file list, and it says on its output whether the drop was taken or refused. It
// stays open, as a file manager does: the program that took the drop reads the files from it
// after the drop.
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace {

class FileList final : public QWidget {
public:
    explicit FileList(QStringList paths)
        : paths_(std::move(paths))
    {
        setWindowTitle(QStringLiteral("Files to drag"));
        auto* layout = new QVBoxLayout(this);
        QStringList names;
        for (const QString& path : paths_)
            names << QFileInfo(path).fileName();
        auto* label = new QLabel(names.join(QLatin1Char('\n')), this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(label);
        setFixedSize(220, 150);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { pressedAt_ = event->position().toPoint(); }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton)
            || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        QList<QUrl> urls;
        for (const QString& path : paths_)
            urls << QUrl::fromLocalFile(path);
        auto* data = new QMimeData;
        data->setUrls(urls);
        // The drop's reader asks for the data once the drag has ended here: the drag and its data
        // stay with the window.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction taken = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("drop %s\n", taken == Qt::IgnoreAction ? "refused" : "taken");
        std::fflush(stdout);
    }

private:
    QStringList paths_;
    QPoint pressedAt_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: montavio-drag-source X,Y FILE...\n");
        return 2;
    }
    const QStringList at = arguments.first().split(QLatin1Char(','));
    FileList window(arguments.mid(1));
    if (at.size() == 2)
        window.move(at[0].toInt(), at[1].toInt());
    window.show();
    return QApplication::exec();
}
