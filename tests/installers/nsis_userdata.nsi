; An NSIS program whose uninstaller removes its own files but leaves the
; user's data in the program folder, its settings key and its uninstall
; entry behind; it closes by itself when done.
Unicode false
Name "Sorvanta NSIS Userdata"
OutFile "${OUT}"
InstallDir "C:\sorvanta-tests\nsis-userdata"
RequestExecutionLevel user
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
!define UNKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\SorvNsisUserdata"

Section
  SetOutPath $INSTDIR
  FileOpen $0 "$INSTDIR\program.txt" w
  FileWrite $0 "program"
  FileClose $0
  FileOpen $0 "$INSTDIR\userdata.txt" w
  FileWrite $0 "the user's own work"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninst.exe"
  WriteRegStr HKLM "Software\SorvNsisUserdata" "Theme" "dark"
  WriteRegStr HKLM "${UNKEY}" "DisplayName" "Sorvanta NSIS Userdata"
  WriteRegStr HKLM "${UNKEY}" "UninstallString" '"$INSTDIR\uninst.exe"'
  WriteRegStr HKLM "${UNKEY}" "InstallLocation" "$INSTDIR"
SectionEnd

Section "Uninstall"
  SetAutoClose true
  Delete "$INSTDIR\program.txt"
  Delete "$INSTDIR\uninst.exe"
SectionEnd
