; A Windows 9x style installer: it changes the system configuration and the
; registry file at once, leaves new versions in the temp folder and queues
; them in wininit.ini for the next start, and adds an uninstall entry.
Unicode false
Name "Sorvanta Test A"
OutFile "${OUT}"
RequestExecutionLevel user
SilentInstall silent

Section
  WriteINIStr "$WINDIR\win.ini" "SorvantaTest" "Installed" "A"
  FileOpen $0 "$WINDIR\system.dat" w
  FileWrite $0 "registry as installation A left it"
  FileClose $0

  ; The new versions, and the installer's own helper that goes at the restart.
  FileOpen $0 "$WINDIR\temp\sorvdup.tmp" w
  FileWrite $0 "system dup, version 2"
  FileClose $0
  FileOpen $0 "$WINDIR\temp\sorvmfc.tmp" w
  FileWrite $0 "private mfc, version 2"
  FileClose $0
  FileOpen $0 "$WINDIR\temp\sorvfont.tmp" w
  FileWrite $0 "font, version 2"
  FileClose $0
  FileOpen $0 "$WINDIR\temp\sorvcrt.dll" w
  FileWrite $0 "the installer's own crt"
  FileClose $0

  ; Short paths, as a Windows 9x installer writes them.
  GetFullPathName /SHORT $1 "$PROGRAMFILES\SorvOldApp"
  FileOpen $0 "$WINDIR\wininit.ini" a
  FileSeek $0 0 END
  FileWrite $0 "[rename]$\r$\n"
  FileWrite $0 "$WINDIR\system\sorvdup.dll=$WINDIR\temp\sorvdup.tmp$\r$\n"
  FileWrite $0 "NUL=$WINDIR\system\sorvold.dll$\r$\n"
  FileWrite $0 "NUL=$WINDIR\temp\sorvcrt.dll$\r$\n"
  FileWrite $0 "$1\sorvmfc.dll=$WINDIR\temp\sorvmfc.tmp$\r$\n"
  FileWrite $0 "$WINDIR\Fonts\sorvfont.ttf=$WINDIR\temp\sorvfont.tmp$\r$\n"
  FileClose $0

  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\SorvantaTestA" "DisplayName" "Sorvanta Test A"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\SorvantaTestA" "UninstallString" "C:\nowhere\uninst.exe"
SectionEnd
