// The yardstick of the start-up timing: the least a Qt Widgets program does to show a
// window and a dialog. It shows an 800 × 600 window and a modal dialog titled
// "Yardstick dialog", and ends when the dialog is closed.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Yardstick"));
    window.resize(800, 600);
    window.show();
    QDialog dialog(&window);
    dialog.setWindowTitle(QStringLiteral("Yardstick dialog"));
    QVBoxLayout layout(&dialog);
    QLineEdit field;
    QPushButton ok(QStringLiteral("OK"));
    layout.addWidget(&field);
    layout.addWidget(&ok);
    QObject::connect(&ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
