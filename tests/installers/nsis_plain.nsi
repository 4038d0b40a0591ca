; A plain NSIS program: its uninstaller copies itself to TEMP, starts the
; copy and ends, as every NSIS uninstaller does; the copy removes the
; program and its entry and waits on its "Completed" page for Close.
Unicode false
Name "Sorvanta NSIS Plain"
OutFile "${OUT}"
InstallDir "C:\sorvanta-tests\nsis-plain"
RequestExecutionLevel user
SilentInstall normal
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
!define UNKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\SorvNsisPlain"

Section
  SetOutPath $INSTDIR
  FileOpen $0 "$INSTDIR\program.txt" w
  FileWrite $0 "program"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninst.exe"
  WriteRegStr HKLM "${UNKEY}" "DisplayName" "Sorvanta NSIS Plain"
  WriteRegStr HKLM "${UNKEY}" "UninstallString" '"$INSTDIR\uninst.exe"'
  WriteRegStr HKLM "${UNKEY}" "InstallLocation" "$INSTDIR"
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\program.txt"
  Delete "$INSTDIR\uninst.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNKEY}"
SectionEnd
