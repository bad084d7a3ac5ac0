; The Windows installer: Patchwell in Program Files, a Start menu entry, .syx and .M50all
; files opening in Patchwell, and an uninstaller that removes exactly that. The user's
; settings (%APPDATA%\Patchwell), collection and backups (%LOCALAPPDATA%\Patchwell) stay.
; makensis /DVERSION=0.1.0 /DPROGRAMS=<folder of the .exe files> /DOUTFILE=<installer> patchwell.nsi
; A 64-bit installer, as the programs are: it needs no 32-bit Windows (or Wine) to run.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"

Name "Patchwell ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Patchwell"
RequestExecutionLevel admin

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Patchwell"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A file type opening in the window program: its extension, its class and the class's name.
!macro FileType extension class description
  WriteRegStr HKLM "Software\Classes\${extension}" "" "${class}"
  WriteRegStr HKLM "Software\Classes\${class}" "" "${description}"
  WriteRegStr HKLM "Software\Classes\${class}\DefaultIcon" "" "$INSTDIR\patchwell-window.exe,0"
  WriteRegStr HKLM "Software\Classes\${class}\shell\open\command" "" '"$INSTDIR\patchwell-window.exe" "%1"'
!macroend

; Removes the type only while it is still Patchwell's.
!macro RemoveFileType extension class
  ReadRegStr $0 HKLM "Software\Classes\${extension}" ""
  StrCmp $0 "${class}" 0 +2
    DeleteRegKey HKLM "Software\Classes\${extension}"
  DeleteRegKey HKLM "Software\Classes\${class}"
!macroend

Section "Patchwell"
  SetRegView 64
  ; Installed for every user of the machine: the Start menu entry is everyone's too.
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${PROGRAMS}\patchwell.exe"
  File "${PROGRAMS}\patchwell-window.exe"
  File "${PROGRAMS}\README.txt"
  WriteUninstaller "$INSTDIR\Uninstall Patchwell.exe"

  CreateShortcut "$SMPROGRAMS\Patchwell.lnk" "$INSTDIR\patchwell-window.exe"

  !insertmacro FileType ".syx" "Patchwell.SysEx" "M50 SysEx file"
  !insertmacro FileType ".M50all" "Patchwell.M50all" "M50 all-data file"
  ; Explorer reads file types again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Patchwell"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Patchwell"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\patchwell-window.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall Patchwell.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall Patchwell.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$INSTDIR\patchwell.exe"
  Delete "$INSTDIR\patchwell-window.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Uninstall Patchwell.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Patchwell.lnk"
  !insertmacro RemoveFileType ".syx" "Patchwell.SysEx"
  !insertmacro RemoveFileType ".M50all" "Patchwell.M50all"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
