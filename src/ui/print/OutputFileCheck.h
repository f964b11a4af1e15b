#pragma once

#include <QString>

// What writing the printed listing to a file would do to that file.
enum class OutputFileCheck {
    NewFile,       // nothing is there yet
    ExistingFile,  // a file (or a link) would be replaced: the user must agree
    Datafile,      // the datafile or its backup, under any name: never written
    NotAFile,      // a folder, a FIFO, a device: never written
};

// Files are compared by identity, not by path text: a symbolic link, a hard link or another
// spelling of the datafile's path is the datafile.
OutputFileCheck CheckOutputFile(const QString &outputFile, const QString &datafilePath);
