#pragma once
#include <QPixmap>
#include <QString>

// The screenshot scenes of veltora-screenshots; each returns 0 when all its
// pictures were written into `outDir`.
int renderShellScreenshots(const QString& outDir);     // login and main window
int renderRecordScreenshots(const QString& outDir);    // enterprise and depot editors
int renderWarehouseScreenshots(const QString& outDir); // warehouse, bays and positions, tank
int renderDocumentScreenshots(const QString& outDir);  // label sheet and search window
int renderDialogScreenshots(const QString& outDir);    // closing question, photo dialog
int renderMapScreenshots(const QString& outDir);       // the enterprise edition's map
int renderChecklistScreenshots(const QString& outDir); // the checklist of an enterprise

// The picture with a plain title bar carrying `caption` above it, as a
// window manager would draw it (offscreen windows have none).
QPixmap framed(const QPixmap& content, const QString& caption);
