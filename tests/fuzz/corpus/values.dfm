object FormMain: TFormMain
  Caption = 'It''s ' + 'one'#33
  Color = clWhite
  Font.Style = [fsBold, fsItalic]
  Font.Charset = ANSI_CHARSET
  object a: TButton
    Left = -10
    Anchors = []
    TabOrder = 3
    OnClick = btnCancelClick
  end
end
