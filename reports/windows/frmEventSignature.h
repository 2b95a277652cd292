#pragma once

#include <QWidget>

class QLabel;

namespace tandrel {

// "Signature": the small floating window that shows the signature of one work
// activity record above every other window. The program keeps one; Display
// and Clear on instance() make it when there is none, and it is gone again
// once closed, by the user, by Unload or by the screen that opened it.
// However it closes, the main window's "Show Signature" command loses its
// mark.
class frmEventSignature : public QWidget {
    Q_OBJECT
public:
    static frmEventSignature* instance();
    static bool exists();
    // Closes the window when there is one.
    static void Unload();

    // Shows the signature of the record (the picture of none when it has
    // none) and makes the window visible; the call returns at once. A failure
    // to read the signature is thrown to the caller, the picture left empty;
    // a window that was not yet on screen then closes again.
    void Display(qint32 eventId);
    // Empties the picture.
    void Clear();

    QLabel* imgSig() const { return imgSig_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    frmEventSignature();
    void LoadSignaturePicture(qint32 eventId);

    QLabel* imgSig_ = nullptr;
};

} // namespace tandrel
