/*
 * Classifies the chosen output path. A path counts as new only when nothing exists there and it is
 * not even a dangling link. Identity with the datafile or its backup is tested before the file
 * type, so a link to the datafile reports Datafile.
 */
#include "ui/print/OutputFileCheck.h"

#include "store/Backup.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

bool SameFile(const QString &a, const QString &b)
{
    std::error_code error; // a file that does not exist is no other file
    return std::filesystem::equivalent(QFileInfo(a).filesystemFilePath(), QFileInfo(b).filesystemFilePath(), error);
}

}

OutputFileCheck CheckOutputFile(const QString &outputFile, const QString &datafilePath)
{
    const QFileInfo output(outputFile);
    if (!output.exists() && !output.isSymLink())
        return OutputFileCheck::NewFile;
    if (SameFile(outputFile, datafilePath) || SameFile(outputFile, BackupPathFor(datafilePath)))
        return OutputFileCheck::Datafile;
    if (output.exists() && !output.isFile())
        return OutputFileCheck::NotAFile;
    return OutputFileCheck::ExistingFile;
}
